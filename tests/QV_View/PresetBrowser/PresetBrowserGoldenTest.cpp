// Golden images of the preset browser's views at scale 1 and 2, over a real preset library in a temporary folder:
// the tagger flat, paired and in two levels with its arrow.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/PresetBrowser/PresetBrowserRig.h"

namespace {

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

}  // namespace

TEST(PresetBrowserGolden, TaggerFlatPairedAndTwoLevel) {
    PresetBrowserRig::Rig rig;
    TaggerPalette palette;
    auto* tagger = rig.editor.make<QV_View_PresetTagger>("PresetTagger", {0, 0, 180, 120});
    palette.apply(*tagger);
    tagger->setProperty("Rows", 0, "10");

    tagger->setTagGroup("Flat23");
    tagger->setParameterValue(0, "F1, F12, F22");
    expectControlGolden("presetbrowser", "tagger-flat", *tagger);

    tagger->setTagGroup("Features");
    tagger->setParameterValue(0, "Poly, Dry");
    expectControlGolden("presetbrowser", "tagger-paired", *tagger);

    tagger->setTagGroup("Categories");
    tagger->setParameterValue(0, "Lead:Saw");
    expectControlGolden("presetbrowser", "tagger-twolevel", *tagger);
    EXPECT_EQ(tagger->getSelectedChild(), 1) << "the first set child opens while drawing";
}
