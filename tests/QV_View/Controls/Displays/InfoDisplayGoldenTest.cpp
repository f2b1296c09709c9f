// Golden images of the info display at scale 1 and 2: a preset name, an info record and a progress bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Text/FixedProgress.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace InfoDisplayGoldenTests {

using namespace TextControlFixtures;

// Each display gets its content through receiveMessage alone, then all three are drawn into one
// bitmap per scale, so a single reference image covers the three kinds of content.
TEST(InfoDisplayGolden, PresetNameInfoRecordAndProgress) {
    TextControlEditor editor;
    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    // Each call places one 30 high display. The callers use y = 4, 38 and 72, which leaves 4
    // between neighbours. With the same margin at the end, 72 + 30 + 4 gives the image height 106,
    // and 4 + 200 + 4 its width 208.
    auto make = [&](float y) {
        auto* display = editor.make<QV_View_InfoDisplay>("InfoDisplay", {4, y, 200, 30});
        display->setFont(&font);
        display->setFontSize(9.0f);
        display->setColourByName(editor.colour("Background", 0x202428FFu), "Background");
        display->setColourByName(editor.colour("Text", 0xE0E0E0FFu), "Text");
        display->setColourByName(editor.colour("Bar", 0x2C6AE0FFu), "Progress Bar");
        return display;
    };
    QV_View_InfoDisplay* name = make(4);
    name->receiveMessage(nullptr, QV_Message_PresetName, 0, const_cast<char*>("Warm Pad"));
    QV_View_InfoDisplay* record = make(38);
    // The record message carries only an index, so record 1 of the host must be filled in before
    // it is sent.
    QV_InfoDisplayRecord* shown = editor.host.getInfoDisplayRecord(1);
    ASSERT_NE(shown, nullptr);
    shown->source = nullptr;
    shown->setLabel("Cutoff");
    shown->setValueText("1.2 kHz");
    record->receiveMessage(nullptr, QV_ControlMessage::kInfoRecord, 1, nullptr);
    QV_View_InfoDisplay* progress = make(72);
    auto halfDone = std::make_shared<FixedProgress>();
    halfDone->message = "Scanning";
    halfDone->percent = 50.0f;
    halfDone->current = 2;
    halfDone->total = 4;
    // The message passes the address of a shared_ptr to the base type, so the pointer is converted
    // into a named variable first; the address of halfDone would point to a different type.
    std::shared_ptr<QV_DisplayInfo::Progress> source = halfDone;
    progress->receiveMessage(nullptr, QV_ControlMessage::kProgress, 0, &source);
    progress->timer();
    for (int scale : {1, 2}) {
        QV_CG_Context bitmap(208 * scale, 106 * scale);
        bitmap.setScale(float(scale), float(208 * scale), float(106 * scale));
        bitmap.setColour(0xE8E8E8FFu);
        bitmap.fillRect({0, 0, 208, 106});
        for (QV_View_InfoDisplay* display : {name, record, progress}) display->draw(&bitmap);
        bitmap.setFont(nullptr);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "text-controls", "info-display", scale)) << scale;
    }
}

}  // namespace InfoDisplayGoldenTests
