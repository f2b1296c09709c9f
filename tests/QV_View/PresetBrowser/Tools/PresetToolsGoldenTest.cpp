// Golden images at scale 1 and 2 of the preset saver (unbound: patch mode, no text; bound to a module's preset
// name), the wavetable selector (a file, a formula, the invitation to browse) and the preferences table (an
// expanded and a collapsed group with expand buttons, header underline and the scroll column).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"
#include "QV_View/PresetBrowser/Tools/QV_View_WavetableSelector.h"
#include "QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"
#include "tests/QV_View/PresetBrowser/Tools/PreferencesTableFixture.h"

namespace PresetToolsGoldenTests {

namespace {

// Keeps the saver's colours and engine alive while the image is drawn. A separate rig per image
// keeps the bound saver from influencing the unbound one.
struct GoldenSaverRig {
    TextControlFixtures::TextControlEditor editor{{0, 0, 200, 100}};
    std::vector<std::unique_ptr<QV_Colour>> colours;
    QV_View_PresetSaver* make(bool bound) {
        auto* saver = editor.make<QV_View_PresetSaver>("PresetSaver", {0, 0, 90, 16});
        const std::pair<int, uint32_t> slots[] = {{QV_View_PresetSaver::kBackground, 0x23272EFFu},
                                                  {QV_View_PresetSaver::kBorder, 0x7A8290FFu},
                                                  {QV_View_PresetSaver::kText, 0xE0E4E8FFu}};
        for (const auto& [slot, rgba] : slots) {
            // The saver holds plain pointers to these colours. Each is allocated on its own so
            // that it stays where it is when the vector grows.
            colours.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, rgba));
            saver->setColour(colours.back().get(), slot);
        }
        // Unbound, the saver stays in patch mode and draws no text. Bound, the engine's text is
        // set before connecting, and the same name is then delivered once more as an echo, so the
        // picture shows "Warm Pad" in either case.
        if (bound) {
            QV_ParameterInfo* name = editor.engine.add(
                "Osc", ControlFixtures::parameter(7, "OscPr", "Osc 1", 0x604, 0, 64));
            editor.engine.texts[7] = "Warm Pad";
            saver->connectParameterPort(0, name);
            saver->setParameterValue(0, "Warm Pad");
        }
        return saver;
    }
    // Binding a saver leaves a preset list attached to the engine, which has to go while the
    // editor still exists.
    ~GoldenSaverRig() { editor.engine.releaseAttachments(); }
};

}  // namespace

TEST(PresetToolsGolden, SaverInPatchAndModuleMode) {
    {
        GoldenSaverRig rig;
        expectControlGolden("presettools", "saver-patch", *rig.make(false));
    }
    {
        GoldenSaverRig rig;
        expectControlGolden("presettools", "saver-module", *rig.make(true));
    }
}

// Source and status choose what is drawn, not the text alone: an embedded file shows its origin
// above the file name, a formula is shown shortened, and nothing loaded gives the invitation to
// browse. A new editor for each state keeps them apart.
TEST(PresetToolsGolden, WavetableSelectorStates) {
    using R = QV_WaveReferenceRecord;
    const struct {
        const char* name;
        const char* text;
        int32_t source, status;
    } states[] = {{"wavetable-file", "Mine/Analog Saw Stack.wav", R::kEmbedded, 0},
                  {"wavetable-formula", "sin(x)*0.5+cos(2*x)*0.25", 1, R::kFormula},
                  {"wavetable-browse", "", 0, R::kNothingLoaded}};
    for (const auto& state : states) {
        TextControlFixtures::TextControlEditor editor{{0, 0, 200, 100}};
        auto* selector = editor.make<QV_View_WavetableSelector>("WavetableSelector On-Off", {0, 0, 110, 26});
        const std::pair<int, uint32_t> slots[] = {{QV_View_WavetableSelector::kBackground, 0x1C2026FFu},
                                                  {QV_View_WavetableSelector::kBorder, 0x5A6270FFu},
                                                  {QV_View_WavetableSelector::kText, 0xD8DCE2FFu}};
        for (const auto& [slot, rgba] : slots) selector->setColour(editor.colour("", rgba), slot);
        R record;
        // Copies at most one byte less than the array holds, leaving the last one as terminator.
        // This relies on a new record starting out zeroed.
        std::strncpy(record.text, state.text, sizeof record.text - 1);
        record.source = state.source;
        record.status = state.status;
        selector->setParameterValue(QV_View_WavetableSelector::kFilePort, &record);
        expectControlGolden("presettools", state.name, *selector);
        // The file trees are shared by all selectors and outlive the editor, so they are dropped
        // before the next state is drawn.
        WavetableFileTrees::forgetAll();
    }
}

// The rows, the property settings and the colours must all be in place before the table is shown,
// and the click on the button needs the layout that results. The image then has one group open and
// one closed.
TEST(PresetToolsGolden, PreferencesTableWithGroupsButtonsAndScrollColumn) {
    PreferencesTableFixture::TableRig rig;
    rig.add("All", "Tooltips", "on", {"on", "off"});
    rig.add("All", "Sound", "on", {"on", "off"});
    // "legacy" is not among the values offered, so the image also covers a current value from
    // outside the list.
    rig.add("All", "Theme", "legacy", {"dark", "light"});
    rig.add("Audio", "Oversampling", "2x", {"1x", "2x"});
    rig.table->setProperty("AddToGroup", 0, "All->General");
    rig.table->setProperty("showExpandButtons", 0, "1");
    rig.table->setProperty("HLUnderscoreLength", 0, "40");
    rig.table->setProperty("valueWidth", 0, "70");
    rig.table->setProperty("ValueDisplayName", 0, "All:on->Yes");
    using P = QV_View_PreferencesMenu;
    const std::pair<int, uint32_t> slots[] = {
        {P::kBackground, 0x2A2F38FFu},       {P::kBorder, 0x6C7482FFu},           {P::kText, 0xF2C14EFFu},
        {P::kBackgroundScrollPane, 0x181B20FFu}, {P::kBorderScrollPane, 0x3A404AFFu}, {P::kScrollbarBG, 0x20242AFFu},
        {P::kScrollbarHandle, 0x8A93A3FFu}, {P::kHeaderTextColour, 0x101215FFu}, {P::kHeaderColour, 0xB8C0CCFFu},
        {P::kPropertyNameColour, 0xE6E9EEFFu}};
    for (const auto& [slot, rgba] : slots) rig.table->setColour(rig.colour("", rgba), slot);
    rig.table->setBounds({0, 0, 217, 140});
    rig.shown();
    // The second group is collapsed through its button.
    const QV_Rect button = rig.table->getGroups()[1]->expandButton;
    // The click goes to the middle of the button. Its rectangle was copied before, since
    // collapsing the group may change the layout it came from.
    rig.table->mouseDown({button.x + button.w / 2, button.y + button.h / 2}, 0);
    expectControlGolden("presettools", "preferences-table", *rig.table);
}

}  // namespace PresetToolsGoldenTests
