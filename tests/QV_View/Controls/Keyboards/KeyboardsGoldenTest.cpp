// Golden images of the keyboards at scale 1 and 2: pressed images with the key meter's thick line, vector keys
// with the quantize row, and the one-octave scale editor.
#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Controls/Keyboards/QV_View_Keyboard.h"
#include "QV_View/Controls/Keyboards/QV_View_KeyboardV2.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Keyboards/KeyboardFixtures.h"

namespace KeyboardsGoldenTests {

using namespace KeyboardFixtures;

namespace {

// A pressed-key image: a filled rectangle of its own size.
class KeyImage : public QV_Graphic {
public:
    // The name is the key under which the image is registered with the keyboard; the size has to
    // match the key it covers, since the keyboard passes the rectangle to fill.
    KeyImage(const char* name, float width, float height, uint32_t rgba) : width_(width), height_(height), rgba_(rgba) {
        setName(name);
    }
    float getWidth() const override { return width_; }
    float getHeight() const override { return height_; }
    void paint(QV_Context* context, const QV_Rect* rect, int, int, float, float, float) override {
        context->setColour(rgba_);
        context->fillRect(*rect);
    }

private:
    float width_, height_;
    uint32_t rgba_;
};

void expectGolden(const char* name, int width, int height, QV_ViewControl* control) {
    // The bitmap has width * scale pixels, but drawing stays in unscaled points, so the same
    // control and the same fill serve both scales. The grey fill gives areas the control leaves
    // unpainted a known colour. A mismatch at scale 1 does not stop the check at scale 2.
    for (int scale : {1, 2}) {
        QV_CG_Context bitmap(width * scale, height * scale);
        bitmap.setScale(float(scale), float(width * scale), float(height * scale));
        bitmap.setColour(0x707070FFu);
        bitmap.fillRect({0, 0, float(width), float(height)});
        control->draw(&bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "keyboards", name, scale)) << name << " @" << scale << "x";
    }
}

}  // namespace

TEST(KeyboardsGolden, PressedImagesAndTheMeterLine) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_Keyboard>("Keyboard", {0, 0, 360, 60});
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld});
    keyboard->setColourByName(rig.colour("Background", 0xF4F4F0FFu), "Background");
    keyboard->setColourByName(rig.colour("Border", 0x202020FFu), "Border");
    // 360 points over 36 whites make each key 10 wide.
    KeyImage white("key_ep", 10, 60, 0x2C6AE0FFu), black("key_fsp", 6, 39, 0xE08A2CFFu);
    keyboard->setGraphicByName(&white, "key_ep");
    keyboard->setGraphicByName(&black, "key_fsp");
    rig.engine.values[kKeyMeter] = 48;
    // Notes 40 and 64 are both E, two octaves apart, so one image is painted twice; 54 is the F#
    // of the second octave. The meter's 48 is the C at x 70, which is not held.
    for (int note : {40, 54, 64}) rig.hold(note);
    keyboard->timer();
    expectGolden("keyboard", 360, 60, keyboard);
}

TEST(KeyboardsGolden, VectorKeysWithTheQuantizeRow) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_KeyboardV2>("KeyboardV2", {0, 0, 360, 60});
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld, kScale});
    // C#, E and the C two octaves up cover a black key and two whites. No images are registered,
    // so the keyboard draws the pressed state itself.
    for (int note : {37, 40, 60}) rig.hold(note);
    keyboard->timer();
    expectGolden("keyboard-v2", 360, 60, keyboard);
}

TEST(KeyboardsGolden, OneOctaveScaleEditor) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_KeyboardV2>("KeyboardV2", {0, 0, 140, 60});
    // Only the sixth port, the scale, is bound, which puts the control in scale editing: 12 keys,
    // with 140 / 7 = 20 points per white. The marked semitones come from the rig's mask of 4085.
    rig.bind(keyboard, {0, 0, 0, 0, 0, kScale});
    keyboard->setColourByName(rig.colour("Quantize", 0x20A040FFu), "Quantize");
    expectGolden("keyboard-v2-scale", 140, 60, keyboard);
}

}  // namespace KeyboardsGoldenTests
