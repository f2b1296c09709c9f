/*
 * Checks the blending of single pixels and the compositing of one context's image into another.
 * The blend tests feed premultiplied pixels straight to blendPixel, mode by mode. The composite
 * tests then cover the choice of sampling path, the placement by origin, clip and scale, and the
 * sampled values themselves. Products are cut down by a shift of 8 bits instead of a division by
 * 255, so full white often comes out as 254 or 253; the expected values keep these exact results.
 */
#include <gtest/gtest.h>

#include "tests/QV_View/Drawing/PixelFixtures.h"
#include "QV_View/Drawing/QV_BlendPixel.h"
#include "QV_View/Drawing/QV_ContextComposite.h"
#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Graphics/QV_View_StackElement.h"

namespace CompositeTests {

namespace {

// The destination is taken by value, so blending changes a copy and the table entries stay intact.
Rgba blendOnce(Rgba d, Rgba s, int mode) {
    QV_Blend::blendPixel(d.data(), s.data(), mode);
    return d;
}

}  // namespace

TEST(BlendPixel, ModesAsTabulated) {
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255}, clear{0, 0, 0, 0}, half{64, 32, 0, 128};
    // Colours are premultiplied, destination first. The small offsets follow from 255 * 255 >> 8 =
    // 254: a transparent source leaves white at 254, and the difference of white and white is 255
    // + 255 - 2 * 254 = 2. In the same way two opaque alphas unite to 255 + 255 - 254 = 256, which
    // does not fit a byte and is held at 255.
    const struct {
        const char* what;
        Rgba d, s;
        int mode;
        Rgba expected;
    } cases[] = {
        {"normal, transparent source still scales", white, clear, 1, {254, 254, 254, 254}},
        {"selected blends like normal", white, clear, 0, {254, 254, 254, 254}},
        {"normal, opaque source replaces", white, {10, 20, 30, 255}, 1, {10, 20, 30, 255}},
        {"multiply black over white", white, black, 2, {0, 0, 0, 254}},
        {"multiply white over white", white, white, 2, {254, 254, 254, 254}},
        {"screen black over grey", {100, 100, 100, 255}, black, 3, {100, 100, 100, 254}},
        {"overlay transparent source", half, clear, 4, half},
        // Opaque over opaque: the union alpha is held at 255 instead of wrapping to 0.
        {"darken white under black", white, black, 5, {0, 0, 0, 255}},
        {"lighten black under white", black, white, 6, {254, 254, 254, 255}},
        {"difference white and white", white, white, 9, {2, 2, 2, 255}},
        {"overlay half over opaque", {100, 100, 100, 255}, {64, 64, 64, 128}, 4, {99, 99, 99, 255}},
        {"colour keeps the alpha", {200, 100, 0, 255}, {255, 0, 0, 255}, 10, {99, 0, 0, 255}},
        {"alpha with transparent source clears", white, clear, 11, {0, 0, 0, 0}},
        {"alpha with opaque source keeps", {100, 50, 0, 200}, black, 11, {100, 50, 0, 199}},
        {"erase with opaque source clears", white, black, 12, {0, 0, 0, 0}},
        {"mode 13 does nothing", white, black, 13, white},
        {"mode -1 does nothing", white, black, -1, white},
    };
    for (const auto& c : cases) EXPECT_EQ(blendOnce(c.d, c.s, c.mode), c.expected) << c.what;
}

TEST(BlendPixel, DodgeAndBurnStayInRangeForEveryValidPair) {
    // Every premultiplied pair of grey levels: the divisions must neither fault nor leave the byte range.
    for (int mode : {7, 8}) {
        // Keeping s within sa and d within da makes the pairs validly premultiplied. The alpha
        // steps 5 and 17 both divide 255, so the loops reach alpha 0 and 255, where a division is
        // most likely to go wrong.
        for (int sa = 0; sa < 256; sa += 5)
            for (int s = 0; s <= sa; s += 3)
                for (int da = 0; da < 256; da += 17)
                    for (int d = 0; d <= da; d += 7) {
                        Rgba out = blendOnce({uint8_t(d), uint8_t(d), uint8_t(d), uint8_t(da)},
                                         {uint8_t(s), uint8_t(s), uint8_t(s), uint8_t(sa)}, mode);
                        // One step above alpha is allowed for rounding.
                        EXPECT_LE(out[0], out[3] + 1) << mode << " " << s << "/" << sa << " " << d << "/" << da;
                    }
    }
}

TEST(Composite, PathChoice) {
    using QV_Composite::Path;
    // The source is 100 by 100. A size that is off by 0.1 still counts as one to one, 0.3 does
    // not, and a fractional position makes no difference. At one to one the mode decides between
    // copying and nearest sampling; any other size is bilinear.
    const struct {
        QV_Rect destination;
        int mode;
        Path expected;
    } cases[] = {
        {{0, 0, 100, 100}, 1, Path::StraightCopy},
        {{0, 0, 100, 100}, 2, Path::Nearest},
        {{5.5f, 3, 100.1f, 99.9f}, 1, Path::StraightCopy},
        {{0, 0, 100.3f, 100}, 1, Path::Bilinear},
        {{0, 0, 150, 150}, 1, Path::Bilinear},
        {{0, 0, 150, 150}, 2, Path::Bilinear},
    };
    for (const auto& c : cases) EXPECT_EQ(QV_Composite::choosePath(100, 100, c.destination, c.mode), c.expected);
}

TEST(Composite, OneToOneCopiesShiftedByTheOriginAndClipped) {
    SoftwareContext source, target;
    fillContext(source, 4, 4, {10, 20, 30, 255});
    fillContext(target, 10, 10, {0, 0, 0, 0});
    target.setOrigin(1, 2);
    target.setClipRect({0, 0, 4, 10});  // columns 4 and beyond stay untouched
    const QV_Rect destination{2, 2, 4, 4};
    source.drawInto(&target, &destination, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The origin moves the destination from 2, 2 to 3, 4, so the copy would span columns 3
            // to 6 and rows 4 to 7. The clip ends at device column 4 and is not moved by the
            // origin, which leaves column 3.
            const bool inside = x >= 3 && x < 4 && y >= 4 && y < 8;
            EXPECT_EQ(pixelAt(target, x, y), (inside ? Rgba{10, 20, 30, 255} : Rgba{0, 0, 0, 0})) << x << "," << y;
        }
}

// The editor's callers give their areas in points; the composite places its rectangle in the target's device
// pixels. Into a pane's offscreen image at GUI scale 2 (its origin at the pane's corner) every caller lands the
// area where the pane's own drawing would put it: (area + origin) x scale.
TEST(Composite, AnAreaInPointsLandsAtTheSameDevicePixelsFromEveryCaller) {
    const struct {
        const char* caller;
        void (*draw)(QV_Context& image, QV_Context& target, const QV_Rect& area);
    } callers[] = {
        {"an offscreen pane", [](QV_Context& image, QV_Context& target, const QV_Rect& area) {
             QV_PaneOffscreen::composite(&image, &target, area, 0);
         }},
        {"a graphic stack's layer", [](QV_Context& image, QV_Context& target, const QV_Rect& area) {
             QV_drawLayerInto(&image, &target, area, 0);
         }},
    };
    for (const auto& c : callers) {
        SCOPED_TRACE(c.caller);
        SoftwareContext image, target;
        // An area of 2 by 2 points at scale 2 covers 4 by 4 device pixels, so the image fits one
        // to one and no sampling blurs the edges.
        fillContext(image, 4, 4, {10, 20, 30, 255});
        // 10 x 10 points at scale 2, the image of a pane whose corner is at (3, 5).
        target.setScale(2.0f, 20.0f, 20.0f);
        // The size has to be set before the fill below, which writes 20 * 20 * 4 bytes into the
        // target's pixels.
        target.setSize(20, 20);
        std::fill(target.getPixels(), target.getPixels() + 20 * 20 * 4, uint8_t(0));
        target.setClipRect({0, 0, 10, 10});
        target.setOrigin(-3, -5);
        c.draw(image, target, {4, 6, 2, 2});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The area at 4, 6 moves by the origin to 1, 1 and doubles to 2, 2; its 2 points
                // become 4 pixels, so it covers 2 to 5 both ways.
                const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
                EXPECT_EQ(pixelAt(target, x, y), (inside ? Rgba{10, 20, 30, 255} : Rgba{0, 0, 0, 0})) << x << "," << y;
            }
    }
}

TEST(Composite, NearestAndBilinearSampling) {
    SoftwareContext source;
    fillContext(source, 2, 1);
    putPixel(source, 0, 0, {255, 0, 0, 255});
    putPixel(source, 1, 0, {0, 0, 255, 255});

    // Multiply at one-to-one takes the nearest pixel, over opaque white.
    SoftwareContext nearest;
    fillContext(nearest, 2, 1, {255, 255, 255, 255});
    QV_Rect same{0, 0, 2, 1};
    source.compositeInto(&nearest, &same, 2);
    // Red times white is 255 * 255 >> 8 = 254, and the alpha loses the same step.
    EXPECT_EQ(pixelAt(nearest, 0, 0), (Rgba{254, 0, 0, 254}));
    EXPECT_EQ(pixelAt(nearest, 1, 0), (Rgba{0, 0, 254, 254}));

    // Twice as wide: pixel 1 samples halfway between both source pixels with 8-bit weights.
    SoftwareContext wide;
    fillContext(wide, 4, 1);
    QV_Rect doubled{0, 0, 4, 1};
    source.compositeInto(&wide, &doubled, 1);
    EXPECT_EQ(pixelAt(wide, 0, 0), (Rgba{253, 0, 0, 253}));  // (254 * 255 + 127) >> 8
    // Target pixel x reads the source at x / 2: pixel 0 at 0, pixel 1 at 0.5 and pixel 3 at 1.5.
    // Pixel 1 therefore takes about half of the red and half of the blue.
    EXPECT_EQ(pixelAt(wide, 1, 0), (Rgba{127, 0, 126, 253}));
    EXPECT_EQ(pixelAt(wide, 3, 0), (Rgba{0, 0, 127, 127}));  // the right neighbour lies outside: transparent
}

TEST(Composite, NothingWithoutPixelsOrArea) {
    SoftwareContext source, empty, target;
    fillContext(source, 4, 4, {1, 2, 3, 255});
    fillContext(target, 4, 4);
    QV_Rect all{0, 0, 4, 4}, none{0, 0, 0, 4};
    // The first call has a target without pixels and merely has to return. The other two, a source
    // without pixels and a rectangle of zero width, must leave the target blank.
    source.compositeInto(&empty, &all, 1);
    empty.compositeInto(&target, &all, 1);
    source.compositeInto(&target, &none, 1);
    EXPECT_EQ(target.countNonZero(), 0);
}

}  // namespace CompositeTests
