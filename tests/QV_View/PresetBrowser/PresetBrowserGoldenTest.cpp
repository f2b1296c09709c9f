// Golden images of the preset browser's views at scale 1 and 2, over a real preset library in a temporary folder:
// the tagger flat, paired and in two levels with its arrow; the tag filter grouped (an expanded sub-group with the
// row of selected tags) and flat; the inspector with tags; the browser in directory and in search mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/PresetBrowser/PresetBrowserRig.h"

namespace PresetBrowserGoldenTests {

namespace {

// Each colour is its own heap object, so the pointers given to the tagger stay valid while the
// vector grows. The array must hold at least kColourCount entries, as the loop reads one for each
// slot.
struct TaggerPalette {
    std::vector<std::unique_ptr<QV_Colour>> owned;
    void apply(QV_View_PresetTagger& tagger) {
        const uint32_t colours[] = {0x2A2E35FFu, 0x8890A0FFu, 0xC8CCD0FFu, 0x2C6AE0FFu, 0xFFFFFFFFu};
        for (int slot = 0; slot < QV_View_PresetTagger::kColourCount; ++slot) {
            owned.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, colours[slot]));
            tagger.setColour(owned.back().get(), slot);
        }
    }
};

// Distinct colours for every slot of a control, from a small ramp.
struct SlotPalette {
    // The palette owns the colours and the control is handed raw pointers, so the palette has to
    // be kept for as long as the control is painted.
    std::vector<std::unique_ptr<QV_Colour>> owned;
    void apply(QV_ViewControl& control, int count) {
        const uint32_t ramp[] = {0x20242BFFu, 0x5A6270FFu, 0x34506EFFu, 0xE8ECF0FFu, 0x7890A8FFu, 0x8FA8C0FFu,
                                 0x606878FFu, 0x2E333BFFu, 0x707888FFu, 0xB8BEC8FFu, 0x2C6AE0FFu, 0x90B4F8FFu,
                                 0xFFFFFFFFu, 0x802828FFu, 0xC05050FFu, 0xFFE0E0FFu, 0x181B20FFu, 0x404650FFu,
                                 0x8890A0FFu, 0x262A31FFu, 0x3A3F6AFFu, 0xE0A030FFu, 0xFFD080FFu, 0x505A90FFu};
        for (int slot = 0; slot < count; ++slot) {
            // The ramp has 24 entries and starts over after them, so slot 25 gets the colour of
            // slot 1 and a control with more slots still reads inside the array.
            owned.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, ramp[slot % 24]));
            control.setColour(owned.back().get(), slot);
        }
    }
};

// Text widths measured as the golden drawing draws them.
struct MeasuringContext {
    // The font is declared before the context that is given its address, so it is built first and
    // destroyed last. The small bitmap is enough, as the context serves to measure text and not to
    // produce an image.
    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    QV_CG_Context context{16, 16};
    MeasuringContext() {
        context.setFont(&font);
        context.setFontSize(9.0f);
    }
};

// Paints the view over its whole bounds through paintInRect, where the tagger test hands its
// control to expectControlGolden directly.
void expectTreeGolden(const char* name, QV_ViewControl& view) {
    expectPaintedGolden("presetbrowser", name, view.getBounds(), [&view](QV_Context* context) {
        view.paintInRect(context, view.getBounds(), true, false, false);
    });
}

}  // namespace

TEST(PresetBrowserGolden, TagFilterGroupedAndFlat) {
    for (bool grouped : {true, false}) {
        // Each mode gets its own rig, so the grouping flag and the expanded group of the first
        // round cannot reach the second image.
        PresetBrowserRig::Rig rig;
        MeasuringContext measuring;
        rig.editor.host.drawContext = &measuring.context;
        // The flag is set before the filter is made and initialized, so the filter starts out in
        // the mode under test.
        rig.list->getTagDescription()->displaysGroups = grouped;
        SlotPalette palette;
        auto* filter = rig.editor.make<QV_View_TagFilter>("TagFilter", {0, 0, 240, 260});
        palette.apply(*filter, QV_View_TagFilter::kColourCount);
        filter->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
        filter->setSelection({20001, 40001}, {});
        if (grouped) {
            // Expanding a group needs groups, so the flat round skips it. The layout pass
            // afterwards places the rows that the expanded group adds before anything is painted.
            filter->receiveMessage(nullptr, QV_ControlMessage::kShowTagGroup, 2, nullptr);
            filter->layoutPass();
        }
        expectTreeGolden(grouped ? "tagfilter-grouped" : "tagfilter-flat", *filter);
    }
}

TEST(PresetBrowserGolden, InspectorWithTags) {
    PresetBrowserRig::Rig rig;
    MeasuringContext measuring;
    rig.editor.host.drawContext = &measuring.context;
    // The texts are in the engine before the inspector exists, so its first reading already finds
    // them. Categories are written as parent and child joined by a colon, with commas between the
    // pairs.
    rig.editor.engine.addText("PCore", 900, "MetaA", 256, "Ann");
    rig.editor.engine.addText("PCore", 901, "MetaB", 256, "Pads");
    rig.editor.engine.addText("PCore", 902, "MetaD", 256, "A warm pad");
    rig.editor.engine.addText("PCore", 904, "MetaCat", 256, "Bass:B1, Lead:Saw");
    rig.editor.engine.addText("PCore", 905, "MetaF", 256, "Poly, Wet");
    SlotPalette palette;
    auto* inspector = rig.editor.make<QV_View_PresetInspector>("PresetInspector", {0, 0, 220, 300});
    palette.apply(*inspector, QV_View_PresetInspector::kColourCount);
    inspector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    // The call is a toggle, so without the check it would hide the tags whenever they are already
    // shown.
    if (!rig.list->isTagInspectorShown()) rig.list->toggleTagInspector();
    rig.loadPreset(0);
    // The inspector is told of the loaded preset by hand, and the layout pass comes after that so
    // the image shows the new content in place.
    inspector->receiveMessage(nullptr, QV_Message_PresetChanged, 0, nullptr);
    inspector->layoutPass();
    expectTreeGolden("inspector-tags", *inspector);
}

TEST(PresetBrowserGolden, BrowserInDirectoryAndSearchMode) {
    PresetBrowserRig::Rig rig;
    MeasuringContext measuring;
    rig.editor.host.drawContext = &measuring.context;
    SlotPalette palette;
    auto* browser = rig.editor.make<QV_View_PresetBrowser>("PresetBrowser", {0, 0, 320, 200});
    palette.apply(*browser, QV_View_PresetBrowser::kColourCount);
    SlotPalette fills;
    // Builds a named stack with its own fill, so the image shows where each part ends up. The
    // stacks start at 10 by 10 and are flexible both ways, which leaves their final size to the
    // layout.
    const auto stack = [&](const char* name, QV_ViewControl* parent, int fill) {
        auto* made = new QV_Layout::Stack(&rig.editor.host, {0, 0, 10, 10});
        made->setName(name);
        made->setResizeTypeH(QV_Layout::ResizePolicy::kFlexible);
        made->setResizeTypeV(QV_Layout::ResizePolicy::kFlexible);
        parent->addControl(made, QV_ViewControl::kAllLayers, false);
        // A fill such as 0xE0A030FF is too large for a positive int and turns negative in the
        // parameter. Converting it to uint32_t brings back the same 32 bits.
        fills.owned.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, uint32_t(fill)));
        made->setColour(fills.owned.back().get(), 0);
        return made;
    };
    QV_Layout::Stack* manager = stack("_PresetManagerStack", browser, 0x30343CFF);
    stack("_PresetManagerFrameStack", manager, 0x2C6AE0FF);
    // The two frame stacks share one parent and differ in colour, blue for the folders and orange
    // for the tag filter, so the two images tell the modes apart.
    stack("_TagFilterFrameStack", manager, 0xE0A030FF);
    stack("_PresetSelectorStack", browser, 0x505A90FF);
    stack("_PresetInspectorStack", browser, 0x3A6A50FF);
    if (!rig.list->isPresetInspectorShown()) rig.list->togglePresetInspector();
    browser->setProperty("columns", 0, "4");
    browser->setProperty("spacing", 0, "4");
    browser->setProperty("margin H", 0, "6");
    browser->setProperty("margin V", 0, "6");
    // The columns, spacing and margins are set before this message, so the browser has them when
    // it sets itself up.
    browser->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    expectTreeGolden("browser-directory", *browser);
    browser->receiveMessage(nullptr, QV_ControlMessage::kShowSearch, 0, nullptr);
    // Both images come from the same browser, so the directory one must be taken first. This check
    // keeps a failed switch from being compared as a search image.
    ASSERT_TRUE(browser->isSearchMode());
    expectTreeGolden("browser-search", *browser);
}

TEST(PresetBrowserGolden, TaggerFlatPairedAndTwoLevel) {
    PresetBrowserRig::Rig rig;
    TaggerPalette palette;
    auto* tagger = rig.editor.make<QV_View_PresetTagger>("PresetTagger", {0, 0, 180, 120});
    palette.apply(*tagger);
    tagger->setProperty("Rows", 0, "10");

    // One tagger serves all three images. The group is chosen before the value each time, so the
    // tag names are read against the group they belong to.
    tagger->setTagGroup("Flat23");
    tagger->setParameterValue(0, "F1, F12, F22");
    expectControlGolden("presetbrowser", "tagger-flat", *tagger);

    tagger->setTagGroup("Features");
    tagger->setParameterValue(0, "Poly, Dry");
    expectControlGolden("presetbrowser", "tagger-paired", *tagger);

    tagger->setTagGroup("Categories");
    tagger->setParameterValue(0, "Lead:Saw");
    expectControlGolden("presetbrowser", "tagger-twolevel", *tagger);
    // The child is opened by the drawing, so this check has to come after the golden comparison.
    EXPECT_EQ(tagger->getSelectedChild(), 1) << "the first set child opens while drawing";
}

}  // namespace PresetBrowserGoldenTests
