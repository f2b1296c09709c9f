// Golden images of the preset saver at scale 1 and 2: unbound (patch mode, no text) and bound to a module's preset
// name, with its background, border and text colours.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/PresetTools/QV_View_PresetSaver.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace {

// Sets up one preset saver in a control editor, ready to be drawn. The rig owns the colours
// because the saver is given raw pointers, so the rig must outlive the drawing.
struct GoldenSaverRig {
    TextControlFixtures::TextControlEditor editor{{0, 0, 200, 100}};
    std::vector<std::unique_ptr<QV_Colour>> colours;
    QV_View_PresetSaver* make(bool bound) {
        auto* saver = editor.make<QV_View_PresetSaver>("PresetSaver", {0, 0, 90, 16});
        const std::pair<int, uint32_t> slots[] = {{QV_View_PresetSaver::kBackground, 0x23272EFFu},
                                                  {QV_View_PresetSaver::kBorder, 0x7A8290FFu},
                                                  {QV_View_PresetSaver::kText, 0xE0E4E8FFu}};
        for (const auto& [slot, rgba] : slots) {
            // Each colour has its own heap block, so the pointer given to the saver stays good
            // when the vector grows.
            colours.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, rgba));
            saver->setColour(colours.back().get(), slot);
        }
        if (bound) {
            QV_ParameterInfo* name = editor.engine.add(
                "Osc", ControlFixtures::parameter(7, "OscPr", "Osc 1", 0x604, 0, 64));
            // The key 7 is the number given to the parameter above, so the engine's text and the
            // value set on the control agree.
            editor.engine.texts[7] = "Warm Pad";
            saver->connectParameterPort(0, name);
            saver->setParameterValue(0, "Warm Pad");
        }
        return saver;
    }
    // A destructor body runs before the members go, so attachments are released while the editor
    // and colours still exist.
    ~GoldenSaverRig() { editor.engine.releaseAttachments(); }
};

}  // namespace

TEST(PresetToolsGolden, SaverInPatchAndModuleMode) {
    {
        // A rig for each mode: the first is torn down before the second is built.
        GoldenSaverRig rig;
        expectControlGolden("presettools", "saver-patch", *rig.make(false));
    }
    {
        GoldenSaverRig rig;
        expectControlGolden("presettools", "saver-module", *rig.make(true));
    }
}
