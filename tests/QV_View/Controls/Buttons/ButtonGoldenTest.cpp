// Golden images of the on/off button at scale 1 and 2: off and on with colours and labels, and off and on with a
// hilite fill but no text colour.
#include <gtest/gtest.h>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Buttons/ButtonFixtures.h"

namespace ButtonGoldenTests {

TEST(ButtonGolden, OffAndOn) {
    ButtonFixtures::ButtonEditor editor;
    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    QV_View_Button* buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The buttons start at x 6, 46, 86 and 126, each 34 wide, so the last ends at 160 and the
        // 166 wide image keeps a margin of 6 on both sides.
        QV_View_Button* button = editor.button(("B" + std::to_string(i)).c_str(), 6.0f + 40.0f * float(i), 6.0f);
        button->setBounds({6.0f + 40.0f * float(i), 6.0f, 34.0f, 14.0f});
        editor.bind(button, 0, 1 + i, 0, 1);
        button->setColourByName(editor.colour("Background", 0x30363EFFu), "Background");
        button->setColourByName(editor.colour("Border", 0x0B0D10FFu), "Border");
        button->setColourByName(editor.colour("BackgroundHilite", 0xE08A2CFFu), "BackgroundHilite");
        // Only the first two buttons get text colours; the other two show the fill without them.
        if (i < 2) {
            button->setColourByName(editor.colour("Text", 0xC8CCD0FFu), "Text");
            button->setColourByName(editor.colour("TextHilite", 0x101214FFu), "TextHilite");
        }
        // Odd buttons are on, so each colour set appears once off and once on. The value comes
        // after bind, which supplies the range 0 to 1.
        if (i % 2 == 1) button->setValueIndex(QV_View_Button::kOnValue);
        buttons[i] = button;
    }
    for (int scale : {1, 2}) {
        // The bitmap grows with the scale, 332 by 52 pixels at scale 2, while the drawing below
        // keeps using the unscaled 166 by 26 coordinates.
        QV_CG_Context bitmap(166 * scale, 26 * scale);
        bitmap.setScale(float(scale), float(166 * scale), float(26 * scale));
        bitmap.setColour(0x20242CFFu);
        bitmap.fillRect({0, 0, 166, 26});
        bitmap.setFont(&font);
        for (QV_View_Button* button : buttons) button->draw(&bitmap);
        bitmap.setFont(nullptr);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "controls", "button-off-on", scale)) << scale;
    }
}

}  // namespace ButtonGoldenTests
