/*
 * Calls the pixel filters of a software context directly, with no control or pane, and checks the
 * resulting bytes. Small uniform pictures pin exact rounding, single bright pixels show how far
 * and in which direction a blur reaches, and pairs of equal pictures show whether two calls have
 * the same effect. Filters work in place, so successive calls in a test build on each other's
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/QV_View/Drawing/PixelFixtures.h"
#include "QV_View/Drawing/QV_NoiseGenerator.h"

namespace ImageFiltersTests {

namespace {

// A 6 x 6 picture with a soft opaque block and some partly covered pixels.
void testPicture(SoftwareContext& c) {
    // The block fills columns and rows 1 to 4, leaving a one-pixel border. The two corner pixels
    // keep their colours at or below their alpha, as premultiplied pixels must.
    fillContext(c, 6, 6);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) putPixel(c, x, y, {uint8_t(40 * x), uint8_t(30 * y), 90, 255});
    putPixel(c, 0, 0, {20, 10, 0, 40});
    putPixel(c, 5, 5, {100, 100, 100, 128});
}

}  // namespace

TEST(ImageFilters, FadeAndGrey) {
    // Expected values include the integer rounding of each filter. Fade 0.5 uses the factor 127,
    // so 200 becomes 200 * 127 / 256 = 99.2, cut to 99, not 100. Colours are premultiplied: full
    // brightness lifts them to the alpha of 200, not to 255. The lambdas must stay without
    // captures, because they are stored as plain function pointers.
    const struct {
        const char* what;
        void (*filter)(QV_Context&);
        Rgba before, after;
    } cases[] = {
        {"fade 1 keeps", [](QV_Context& c) { c.fade(1.0f); }, {200, 200, 200, 200}, {200, 200, 200, 200}},
        {"fade 0.5 (e = 127)", [](QV_Context& c) { c.fade(0.5f); }, {200, 200, 200, 200}, {99, 99, 99, 99}},
        {"fade 0.001 clears", [](QV_Context& c) { c.fade(0.001f); }, {200, 200, 200, 200}, {0, 0, 0, 0}},
        {"grey of mid grey", [](QV_Context& c) { c.makeGrey(); }, {100, 100, 100, 255}, {173, 173, 173, 255}},
        {"grey of white wraps", [](QV_Context& c) { c.makeGrey(); }, {255, 255, 255, 255}, {185, 185, 185, 255}},
        {"grey skips transparent", [](QV_Context& c) { c.makeGrey(); }, {9, 9, 9, 0}, {9, 9, 9, 0}},
        {"red to alpha", [](QV_Context& c) { c.redToAlpha(); }, {80, 9, 9, 255}, {80, 9, 9, 80}},
        {"brightness 1 whitens", [](QV_Context& c) { c.adjustContrast(1, 0); }, {80, 9, 9, 200}, {200, 200, 200, 200}},
        {"contrast clears transparent", [](QV_Context& c) { c.adjustContrast(0.2f, 0); }, {8, 0, 0, 0}, {0, 0, 0, 0}},
        {"gamma 1 keeps opaque", [](QV_Context& c) { c.applyGamma(1.0f); }, {80, 9, 200, 255}, {80, 9, 199, 255}},
        {"colourize red", [](QV_Context& c) { c.colourize(0, 1); }, {100, 50, 0, 255}, {100, 0, 0, 255}},
        {"hsv hue +120", [](QV_Context& c) { c.adjustHSV(120, 0, 0); }, {255, 0, 0, 255}, {0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        SoftwareContext ctx;
        fillContext(ctx, 3, 2, c.before);
        c.filter(ctx);
        // Reads the last pixel of the last row, so a loop that stops short of the end is noticed.
        EXPECT_EQ(pixelAt(ctx, 2, 1), c.after) << c.what;
    }
}

TEST(ImageFilters, MasksOnTheCommonArea) {
    SoftwareContext c, mask;
    fillContext(c, 4, 2, {200, 100, 50, 200});
    // The mask is narrower but taller than the picture, so they share only columns 0 and 1 of rows
    // 0 and 1. Pixel (2,1) lies outside and must keep its bytes.
    fillContext(mask, 2, 3, {0, 0, 0, 128});
    c.applyMask(&mask, false, 1.0f);
    EXPECT_EQ(pixelAt(c, 1, 1), (Rgba{100, 50, 25, 100}));  // (b * 128 + 255) >> 8
    EXPECT_EQ(pixelAt(c, 2, 1), (Rgba{200, 100, 50, 200}));
    c.applyMask(&mask, true, 1.0f);
    // The inverted mask weighs with 255 - 128 = 127 and rounds down: 100 * 127 >> 8 = 49. Adding
    // 255 first, as the plain mask does, would give 50.
    EXPECT_EQ(pixelAt(c, 0, 0), (Rgba{49, 24, 12, 49}));
    c.copyMaskAlpha(&mask);
    EXPECT_EQ(pixelAt(c, 1, 0), (Rgba{128, 128, 128, 128}));
    EXPECT_EQ(pixelAt(c, 3, 0), (Rgba{200, 100, 50, 200}));
}

// The rounding has to hold at both ends: with mask alpha 255, a byte of 255 gives (65025 + 255) >>
// 8 = 255, so a full mask changes nothing, and with alpha 0 the term 255 >> 8 leaves 0.
TEST(ImageFilters, AFullMaskScalesEveryByteByEveryAlpha) {
    // Row y holds every byte value against mask alpha y; 259 columns leave a tail after groups of four pixels.
    SoftwareContext c, mask;
    fillContext(c, 259, 256);
    fillContext(mask, 259, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 259; ++x) {
            putPixel(c, x, y, {uint8_t(x), uint8_t(255 - x % 256), uint8_t(x * 7), uint8_t(x / 2)});
            // The mask's red differs from its alpha in nearly every pixel, so reading the wrong
            // channel would show.
            putPixel(mask, x, y, {uint8_t(x), 0, 0, uint8_t(y)});
        }
    c.applyMask(&mask, false, 1.0f);
    // Counts mismatches and asserts once, as 259 * 256 * 4 = 265,216 separate checks could flood
    // the output.
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 259; ++x) {
            // Rebuilt from the formula above, because the filter has overwritten the original
            // bytes; both must change together.
            const uint8_t before[4] = {uint8_t(x), uint8_t(255 - x % 256), uint8_t(x * 7), uint8_t(x / 2)};
            const Rgba got = pixelAt(c, x, y);
            for (int ch = 0; ch < 4; ++ch)
                if (got[size_t(ch)] != uint8_t((uint32_t(before[ch]) * uint32_t(y) + 255) >> 8)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ImageFilters, SymmetricBlurDirections) {
    // A single opaque pixel in the middle: where the blur spreads tells which passes ran.
    const struct {
        // 0 runs both passes, 0.5 only the vertical one, and 0.9 and 1 only the horizontal one.
        float direction;
        bool horizontal, vertical;
    } cases[] = {{0.0f, true, true}, {0.5f, false, true}, {1.0f, true, false}, {0.9f, true, false}};
    for (const auto& c : cases) {
        SoftwareContext ctx;
        fillContext(ctx, 9, 9);
        putPixel(ctx, 4, 4, {255, 255, 255, 255});
        ctx.blurSymmetric(0.5f, c.direction);
        // Probes two pixels from the centre, one along each axis.
        const bool spreadX = pixelAt(ctx, 6, 4)[3] != 0, spreadY = pixelAt(ctx, 4, 6)[3] != 0;
        EXPECT_EQ(spreadX, c.horizontal) << c.direction;
        EXPECT_EQ(spreadY, c.vertical) << c.direction;
    }
}

TEST(ImageFilters, GaussianBlur) {
    // Radius 0.2 still blurs with radius 1: three taps reach one pixel each way (the diagonal gets too little).
    SoftwareContext impulse;
    fillContext(impulse, 9, 9);
    putPixel(impulse, 4, 4, {255, 255, 255, 255});
    impulse.gaussianBlur(0.2f);
    EXPECT_NE(pixelAt(impulse, 5, 4)[3], 0);
    EXPECT_NE(pixelAt(impulse, 4, 3)[3], 0);
    EXPECT_EQ(pixelAt(impulse, 6, 4)[3], 0);
    EXPECT_EQ(pixelAt(impulse, 4, 6)[3], 0);

    // Radii beyond the 31-tap kernel blur as its largest radius; rows wider than 4,096 pixels are fine.
    SoftwareContext huge, largest;
    for (SoftwareContext* c : {&huge, &largest}) {
        fillContext(*c, 5000, 3);
        // Red equals alpha here, the tightest case for the check below that rounding never lifts a
        // colour above its alpha.
        for (int y = 0; y < 3; ++y)
            for (int x = 2000; x < 3000; ++x) putPixel(*c, x, y, {255, 128, 0, 255});
    }
    huge.gaussianBlur(100.0f);
    largest.gaussianBlur(15.0f);
    EXPECT_TRUE(sameBytes(huge, largest));
    // Column 1990 is ten pixels left of the block, within the largest radius of 15.
    EXPECT_NE(pixelAt(huge, 1990, 1)[3], 0);
    for (int x = 0; x < 5000; ++x) ASSERT_LE(pixelAt(huge, x, 1)[0], pixelAt(huge, x, 1)[3]);
}

TEST(ImageFilters, RampedAndDirectionalBlurs) {
    SoftwareContext a, b;
    testPicture(a);
    testPicture(b);
    a.blurDirectional(0.5f, 0, 0, 0);
    b.blurRamped(0.5f, 0, 0, 0, 0.5f, 0, 0, 0);  // a flat ramp is the directional blur
    EXPECT_TRUE(sameBytes(a, b));
    // Strength 0 must leave the already blurred picture alone, so b still serves as the reference.
    a.blurDirectional(0, 0, 0, 0);
    EXPECT_TRUE(sameBytes(a, b));
    a.edgeFilter(0.0f);  // amount 0 is y = x: nothing changes
    EXPECT_TRUE(sameBytes(a, b));
    b.edgeFilter(0.5f);
    EXPECT_FALSE(sameBytes(a, b));
}

TEST(ImageFilters, NoiseGenerators) {
    // The first draws of a new generator are fixed numbers; changing its start value or its step
    // changes all seeded noise.
    QV_Noise::Generator fresh;
    EXPECT_FLOAT_EQ(fresh.draw(), 1.4954207f);
    EXPECT_FLOAT_EQ(fresh.draw(), 1.2887691f);
    EXPECT_FLOAT_EQ(fresh.draw(), 1.6260248f);
    // The process-wide generator follows the same sequence from wherever it stands.
    QV_Noise::Generator follow = QV_Noise::sharedSnapshot();
    // Both generators advance once per round, so they stay in step only if taking the snapshot did
    // not itself draw.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QV_Noise::drawShared(), follow.draw());

    SoftwareContext a, b, transparent;
    testPicture(a);
    testPicture(b);
    a.addNoiseSeeded(0.8f, 1234.0f);
    b.addNoiseSeeded(0.8f, 1234.0f);
    EXPECT_TRUE(sameBytes(a, b));
    SoftwareContext c;
    testPicture(c);
    c.addNoiseSeeded(0.8f, 1235.0f);
    EXPECT_FALSE(sameBytes(a, c));
    // Noise may not give colour to pixels of alpha 0, whichever generator supplies it.
    fillContext(transparent, 5, 5, {0, 0, 0, 0});
    transparent.addNoiseSeeded(1.0f, 7.0f);
    transparent.addNoise(1.0f);
    EXPECT_EQ(transparent.countNonZero(), 0);
}

TEST(ImageFilters, NothingWithoutBuffer) {
    // The context never gets a size, so every filter has to return without touching pixels and
    // without creating a buffer.
    SoftwareContext empty;
    empty.fade(0.5f);
    empty.gaussianBlur(3);
    empty.blurSymmetric(0.5f, 0);
    empty.addNoise(1);
    empty.adjustHSV(10, 0, 0);
    empty.applyMask(&empty, false, 1);
    EXPECT_EQ(empty.getPixels(), nullptr);
}

}  // namespace ImageFiltersTests
