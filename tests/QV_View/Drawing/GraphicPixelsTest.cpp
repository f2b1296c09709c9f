/*
 * These tests cover the three steps of working with a strip of frames: reading rotation and LED
 * marks from its name, choosing which frames to paint for a value, and adjusting the pixels in
 * place. The naming result feeds the frame choice, while the pixel pass stands apart and works on
 * raw four-byte pixels with alpha last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Drawing/QV_GraphicPixels.h"

namespace GraphicPixelsTests {

namespace {

using namespace QV_GraphicPixels;

// The LED mark counts only at the end of the name: "X_rot90_LED" has both marks, "LED_rot90" just
// the rotation.
TEST(GraphicPixels, FrameNamesGiveRotationAndLED) {
    const struct {
        const char* name;
        float rotation;
        bool led;
    } cases[] = {
        {"Dial_rot270", 270, false}, {"Dial_rot0", 0, false}, {"Meter_LED", 0, true},
        {"X_rot90_LED", 90, true},   {"LED_rot90", 90, false}, {"Plain", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameNaming naming = readFrameName(c.name);
        EXPECT_EQ(naming.rotation, c.rotation);
        EXPECT_EQ(naming.isLED, c.led);
    }
}

TEST(GraphicPixels, FrameChoice) {
    const struct {
        const char* what;
        int frames;
        FrameNaming naming;
        float ledLevel, value;
        FramePaint first, second;
    } cases[] = {
        {"plain 0.5", 5, {}, 0, 0.5f, {2, 0.5f, 0, 1, true}, {-1}},
        {"plain 0.62", 5, {}, 0, 0.62f, {2, 0.62f, 0, 1, true}, {-1}},
        {"plain 0.63", 5, {}, 0, 0.63f, {3, 0.63f, 0, 1, true}, {-1}},
        {"rotation", 5, {270, false}, 0, 0.3f, {1, 0.3f, -13.5f, 1, false}, {2, 0.3f, 54, 0.2f, false}},
        {"rotation at 1 is plain", 5, {270, false}, 0, 1.0f, {4, 1, 0, 1, true}, {-1}},
        {"LED", 11, {0, true}, 0.55f, 1.0f, {5, 1, 0, 1, false}, {6, 1, 0, 0.5f, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto paints = chooseFrames(c.frames, c.naming, c.ledLevel, c.value);
        for (int i = 0; i < 2; ++i) {
            const FramePaint& want = i == 0 ? c.first : c.second;
            EXPECT_EQ(paints[i].frame, want.frame);
            // A frame of -1 means there is no second paint, so its other fields are not compared.
            if (want.frame < 0) continue;
            EXPECT_NEAR(paints[i].value, want.value, 1e-5);
            EXPECT_NEAR(paints[i].angle, want.angle, 1e-3);
            EXPECT_NEAR(paints[i].alpha, want.alpha, 1e-5);
            EXPECT_EQ(paints[i].inRect, want.inRect);
        }
    }
}

TEST(GraphicPixels, PixelPass) {
    const Adjustments none{};
    std::vector<uint8_t> halfTransparent{60, 40, 20, 128, 10, 20, 30, 255};
    const std::vector<uint8_t> before = halfTransparent;
    // The result tells whether any pixel is see-through, here the first one at alpha 128. Without
    // adjustments the bytes stay as they were.
    EXPECT_TRUE(applyAdjustments(halfTransparent.data(), 2, 1.0f, none, false));
    EXPECT_EQ(halfTransparent, before);

    std::vector<uint8_t> opaque{10, 100, 200, 255};
    // Each channel doubles and stops at 255, as 200 does; alpha is left alone.
    EXPECT_FALSE(applyAdjustments(opaque.data(), 1, 1.0f, Adjustments{3, 0, 0, 0, 0, 0}, true));
    EXPECT_EQ(opaque, (std::vector<uint8_t>{20, 200, 255, 255}));

    // Straight channels double before premultiplying again: 60 at alpha 128 is 120 straight.
    std::vector<uint8_t> premultiplied{60, 40, 0, 128};
    EXPECT_TRUE(applyAdjustments(premultiplied.data(), 1, 1.0f, Adjustments{3, 0, 0, 0, 0, 0}, true));
    EXPECT_EQ(premultiplied, (std::vector<uint8_t>{119, 79, 0, 128}));

    std::vector<uint8_t> grey{128, 128, 128, 255};
    // Only the order of the channels is checked: red rises above green and blue, which stay equal.
    applyAdjustments(grey.data(), 1, 1.0f, Adjustments{0, 0, 0, 0, 50, 0}, true);
    EXPECT_GT(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
}

}  // namespace

}  // namespace GraphicPixelsTests
