/*
 * Checks text, image and bitmap drawing by comparing single bytes of the resulting pixels with
 * values worked out by hand. Decoded PNG files and shaped lines of text are tested first, since
 * the later tests draw with them. Two kinds of context follow: one draws into memory the caller
 * owns, the other wraps a cairo surface and can lend its pixels out between a begin and an end
 * call. User space counts y upwards while pixel rows are stored top first, so the expected rows
 * are flipped: y = 0 lies on the last row.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "Platform/CoreGraphics/CairoContext.h"
#include "Platform/CoreGraphics/PngDecoder.h"
#include "Platform/CoreGraphics/RGBAContext.h"
#include "Platform/CoreText/Line.h"
#include "support/PngFiles.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"

namespace CG = Platform::CoreGraphics;
namespace CT = Platform::CoreText;

namespace {

CT::TextFont dejaVu(int pixelSize) { return {CT::Font::createFromFile(kDejaVuSansPath), pixelSize}; }

// The count is in pixels, not bytes: each takes four bytes and only its alpha byte is looked at,
// so a black pixel counts as painted and a transparent one does not.
int paintedPixels(const uint8_t* rgba, size_t count) {
    int painted = 0;
    for (size_t i = 0; i < count; ++i) painted += rgba[i * 4 + 3] != 0;
    return painted;
}

}  // namespace

TEST(PngDecoder, DecodesToPremultipliedPixelsAndRefusesBadFiles) {
    TempFolder folder;
    // Two straight-alpha pixels: one at alpha 128, which premultiplying has to change, and an
    // opaque one that must come through as it is.
    const std::vector<uint8_t> straight = {200, 100, 50, 128, 10, 20, 30, 255};
    ASSERT_TRUE(PngFiles::writeRgba(folder.file("two.png"), straight, 2, 1));
    auto image = CG::decodePngFile(folder.file("two.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->alphaInfo, CG::AlphaInfo::PremultipliedLast);
    // Premultiplying rounds to nearest by adding 127 before the division: 200 at alpha 128 is
    // (25600 + 127) / 255 = 100, and in the same way 100 becomes 50 and 50 becomes 25.
    const std::vector<uint8_t> expected = {(200 * 128 + 127) / 255, (100 * 128 + 127) / 255, (50 * 128 + 127) / 255,
                                           128, 10, 20, 30, 255};
    EXPECT_EQ(image->pixels, expected);

    std::ofstream(folder.file("junk.png")) << "not a picture";
    // The reason expected below is the size, not damaged data, so the dimensions have to be judged
    // before any pixel data is missed.
    ASSERT_TRUE(PngFiles::writeHeaderOnly(folder.file("huge.png"), 20000, 20000));
    struct Case {
        std::string file;
        int cap;
        const char* reason;  // null: any reason
    };
    // The last case is the file that decoded above. Its width of 2 is over a cap of 1, which shows
    // that the cap passed in is the one that counts.
    for (const Case& c : {Case{"missing.png", CG::kMaxPngDimension, nullptr},
                          Case{"junk.png", CG::kMaxPngDimension, nullptr},
                          Case{"huge.png", CG::kMaxPngDimension, "image too large"},
                          Case{"two.png", 1, "image too large"}}) {
        std::string reason;
        EXPECT_EQ(CG::decodePngFile(folder.file(c.file), &reason, c.cap), nullptr) << c.file;
        EXPECT_FALSE(reason.empty()) << c.file;
        // Where the wording is left open, the check above still demands that some reason was
        // given.
        if (c.reason) {
            EXPECT_EQ(reason, c.reason) << c.file;
        }
    }
}

TEST(CoreTextFonts, FilesNamesAndLines) {
    std::string reason;
    EXPECT_EQ(CT::Font::createFromFile("/nonexistent/font.ttf", &reason), nullptr);
    EXPECT_EQ(reason, "cannot open file");
    TempFolder folder;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // font loader opens the file.
    std::ofstream(folder.file("broken.ttf")) << "no font here";
    EXPECT_EQ(CT::Font::createFromFile(folder.file("broken.ttf"), &reason), nullptr);
    EXPECT_EQ(reason, "not a font FreeType reads");

    // The interface font is whatever fontconfig offers for it: DejaVu Sans on a plain Debian.
    CT::FontRef fallback = CT::createFontByName("LucidaGrande");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->path(), CT::matchFontFile("Lucida Grande").value_or(""));
    // Asking for the same name again has to give an equal reference, not a second font loaded from
    // the same file.
    EXPECT_EQ(CT::createFontByName("LucidaGrande"), fallback);

    const CT::TextFont font = dejaVu(20);
    ASSERT_TRUE(font.font);
    EXPECT_EQ(font.font->familyName(), "DejaVu Sans");
    // No text, a null text and a pixel size of 0 each give no line instead of an empty one, so
    // callers have to check for null.
    EXPECT_EQ(CT::Line::create("", font, {}), nullptr);
    EXPECT_EQ(CT::Line::create(nullptr, font, {}), nullptr);
    EXPECT_EQ(CT::Line::create("x", {font.font, 0}, {}), nullptr);
    auto one = CT::Line::create("i", font, {});
    auto three = CT::Line::create("iii", font, {});
    ASSERT_TRUE(one && three);
    EXPECT_GT(one->width(), 0);
    EXPECT_DOUBLE_EQ(three->width(), 3 * one->width());  // no kerning between equal letters
    // Glyph positions are offsets from the start of the line, so the third of three equal letters
    // starts two widths in.
    EXPECT_DOUBLE_EQ(three->glyphs()[2].x, 2 * one->width());
    EXPECT_GT(one->ascent(), one->descent());
    EXPECT_GT(one->descent(), 0);
    // Bytes that are no UTF-8 still give one glyph each.
    auto broken = CT::Line::create("a\xff" "b", font, {});
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->glyphs().size(), 3u);
}

TEST(RGBAContext, DrawsTextAndImagesInsideTheClipOnly) {
    std::vector<uint8_t> pixels(40 * 20 * 4, 0);
    // The context draws straight into this vector, which is why the checks below read it without
    // asking the context for anything. The vector must therefore not be resized while the context
    // is in use.
    auto context = CG::RGBAContext::create(pixels.data(), 40, 20, nullptr);
    ASSERT_TRUE(context);
    EXPECT_EQ(CG::RGBAContext::create(nullptr, 4, 4, nullptr), nullptr);
    EXPECT_EQ(CG::RGBAContext::create(pixels.data(), 0, 4, nullptr), nullptr);

    auto line = CT::Line::create("HH", dejaVu(14), {1, 1, 1, 1});
    ASSERT_TRUE(line);
    context->saveGState();
    // Two letters of 14 pixels starting at x = 2 reach past column 10, so without the clip the
    // count of pixels outside would not be 0.
    context->clipToRect({{0, 0}, {10, 20}});
    context->showLine(*line, {2, 5});
    context->restoreGState();
    // Pixels with any alpha are counted on either side of column 10. The lower bound on the inside
    // keeps the test from passing when nothing at all is drawn.
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) (x < 10 ? inside : outside) += pixels[size_t(y * 40 + x) * 4 + 3] != 0;
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    // The baseline is at y = 5 counted upwards: nothing below row 20 - 5 + a pixel of anti-aliasing.
    for (int y = 16; y < 20; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_EQ(pixels[size_t(y * 40 + x) * 4 + 3], 0) << x << "," << y;

    // A 2 x 1 image (red, blue) drawn over 4 x 2 pixels at the bottom left, then turned half a turn about its centre.
    std::fill(pixels.begin(), pixels.end(), 0);
    auto image = std::make_shared<CG::Image>();
    image->width = 2;
    image->height = 1;
    image->pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    image->alphaInfo = CG::AlphaInfo::NoneSkipLast;
    context->drawImage({{0, 0}, {4, 2}}, image);
    // Rows count from the top here. The 4 x 2 rectangle at the origin thus covers rows 18 and 19,
    // with red in columns 0 and 1, blue in columns 2 and 3, and row 17 untouched.
    const auto at = [&](int x, int row) { return &pixels[size_t(row * 40 + x) * 4]; };
    EXPECT_EQ(at(0, 19)[0], 255);
    EXPECT_EQ(at(3, 18)[2], 255);
    EXPECT_EQ(at(0, 17)[3], 0);
    std::fill(pixels.begin(), pixels.end(), 0);
    context->saveGState();
    // The origin moves to the rectangle's centre (2, 1) before the turn, and the image is then
    // drawn from (-2, -1) so that its centre falls on that origin. Turning first would swing the
    // image out of the bitmap.
    context->translateCTM(2, 1);
    context->rotateCTM(3.14159265358979);
    context->setAlpha(0.5);
    context->drawImage({{-2, -1}, {4, 2}}, image);
    context->restoreGState();
    // Half of 255 is 127.5, which rounds to 128. The colour bytes carry the same factor as the
    // alpha because the bitmap is premultiplied.
    EXPECT_EQ(at(0, 19)[2], 128);  // blue now on the left, at half alpha
    EXPECT_EQ(at(0, 19)[3], 128);
    EXPECT_EQ(at(3, 18)[0], 128);
}

// Text over a background: every covered pixel is the line's colour scaled by coverage and the layer's alpha,
// laid over the destination (source over, premultiplied), and nothing outside the clip changes. Lines in
// other colours one after another each keep their own colour.
TEST(RGBAContext, TextBlendsEachCoveredPixelOverTheBackground) {
    constexpr int kWidth = 48, kHeight = 24;
    struct Case {
        const char* text;
        CG::Color colour;
        double alpha;
        int clipLeft, clipRight;  // device columns
    };
    // The cases run on the same bitmap without clearing it, so each one blends over what the
    // earlier ones left. The last repeats the first to show that no colour, alpha or clip lingers
    // from the cases between.
    const Case cases[] = {{"Hg", {0, 0, 0, 1}, 1.0, 0, kWidth},      {"Wave", {1, 0.5, 0.25, 1}, 1.0, 7, 29},
                          {"Ag", {0.2, 0.4, 1, 0.6}, 1.0, 0, kWidth}, {"mix", {1, 1, 1, 1}, 0.3, 3, 17},
                          {"Hg", {0, 0, 0, 1}, 1.0, 0, kWidth}};
    std::vector<uint8_t> pixels(size_t(kWidth * kHeight) * 4);
    // Alpha is 200 everywhere and the colour bytes stay below 200, which keeps the background a
    // valid premultiplied one: no colour may exceed its alpha.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 4 == 3 ? 200 : (i * 37) % 200);
    auto context = CG::RGBAContext::create(pixels.data(), kWidth, kHeight, nullptr);
    ASSERT_TRUE(context);
    const CT::TextFont font = dejaVu(17);
    for (const Case& c : cases) {
        auto line = CT::Line::create(c.text, font, c.colour);
        ASSERT_TRUE(line);
        const CG::Point pen{1.4, 6.6};
        // The prediction starts from the bitmap as it is now and is changed only where a glyph
        // covers a pixel, so the comparison of whole buffers also catches stray writes.
        std::vector<uint8_t> expected = pixels;
        // Premultiplies once for the whole line: the colour {0.2, 0.4, 1, 0.6} at layer alpha 1
        // gives 31, 61, 153 and, for the alpha itself, 153.
        const auto channel = [&](double unit) { return uint32_t(std::lround(unit * c.colour.a * c.alpha * 255.0)); };
        const uint32_t colour[4] = {channel(c.colour.r), channel(c.colour.g), channel(c.colour.b), channel(1.0)};
        for (const CT::Line::Glyph& glyph : line->glyphs()) {
            const CT::GlyphBitmap& bitmap = font.font->renderGlyph(glyph.index, font.pixelSize, true);
            // Each glyph is placed on a whole pixel: the pen and the glyph's offset are added
            // first and rounded together, so rounding errors do not add up along the line.
            const long x0 = std::lround(pen.x + glyph.x) + bitmap.left;
            // The baseline 6.6 rounds to 7 and the bitmap's top is counted upwards from it, so a
            // glyph whose top is 12 starts at row 24 - (7 + 12) = 5.
            const long row0 = kHeight - (std::lround(pen.y) + bitmap.top);
            for (int gy = 0; gy < bitmap.rows; ++gy)
                for (int gx = 0; gx < bitmap.width; ++gx) {
                    const long x = x0 + gx, row = row0 + gy;
                    const uint32_t k = bitmap.coverage[size_t(gy * bitmap.width + gx)];
                    // Columns need no check against the bitmap's width, since each case's clip
                    // lies within 0 to 48. Rows do, as the clip covers the full height.
                    if (k == 0 || x < c.clipLeft || x >= c.clipRight || row < 0 || row >= kHeight) continue;
                    uint8_t* d = &expected[size_t(row * kWidth + x) * 4];
                    uint32_t s[4];
                    // With a line alpha of 153 and a coverage of 128 the source alpha is (19584 +
                    // 127) / 255 = 77. Over a background alpha of 200 the next step keeps (200 *
                    // 178 + 127) / 255 = 140 of it and stores 217. Both steps have to round
                    // exactly like this, because the buffers are compared byte for byte.
                    for (int i = 0; i < 4; ++i) s[i] = (colour[i] * k + 127) / 255;
                    for (int i = 0; i < 4; ++i) d[i] = uint8_t((d[i] * (255 - s[3]) + 127) / 255 + s[i]);
                }
        }
        context->saveGState();
        context->setAlpha(c.alpha);
        context->clipToRect({{double(c.clipLeft), 0}, {double(c.clipRight - c.clipLeft), double(kHeight)}});
        context->showLine(*line, pen);
        context->restoreGState();
        EXPECT_EQ(pixels, expected) << c.text;
    }
}

TEST(RGBAContext, OtherBlendModesGoThroughTheBlendFunction) {
    // Static, so that the lambda below can write to it without capturing anything.
    static CG::BlendMode seen = CG::BlendMode::Normal;
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    auto context = CG::RGBAContext::create(pixels.data(), 4, 4, [](uint8_t* d, const uint8_t*, CG::BlendMode mode) {
        seen = mode;
        // A marker in a single byte: finding 7 in the bitmap shows that the callback's result was
        // kept and that no ordinary blend of the grey 10 ran instead.
        d[0] = 7;
    });
    auto image = std::make_shared<CG::Image>();
    image->width = image->height = 1;
    image->pixels = {10, 10, 10, 255};
    context->setBlendMode(CG::BlendMode::Screen);
    context->drawImage({{0, 0}, {1, 1}}, image);
    EXPECT_EQ(seen, CG::BlendMode::Screen);
    // The 1 x 1 image at the origin lands on the last of the four rows, in the first column.
    EXPECT_EQ(pixels[size_t(3 * 4) * 4], 7);
    EXPECT_EQ(context->createImage()->pixels, pixels);

    // Text too, however opaque its colour.
    std::fill(pixels.begin(), pixels.end(), 0);
    context->setBlendMode(CG::BlendMode::Multiply);
    context->showLine(*CT::Line::create("I", dejaVu(8), {0, 0, 0, 1}), {1, 0});
    EXPECT_EQ(seen, CG::BlendMode::Multiply);
    // The callback never writes alpha, so a single painted pixel would mean that the text had been
    // blended by some other route.
    EXPECT_EQ(paintedPixels(pixels.data(), 16), 0);
}

TEST(CairoContext, DrawsWithYUpAndPaintsText) {
    EXPECT_EQ(CG::CairoContext::createOffscreen(0, 5), nullptr);
    auto context = CG::CairoContext::createOffscreen(8, 8);
    ASSERT_TRUE(context);
    context->setFillColor({0, 1, 0, 1});
    context->fillRect({{0, 0}, {8, 2}});
    std::vector<uint8_t> rgba = context->rgbaPixels();
    // The rectangle from y = 0 to y = 2 fills rows 7 and 6, 8 pixels each, which is where the 16
    // below comes from. Row 5 is already clear.
    EXPECT_EQ(rgba[size_t(7 * 8) * 4 + 1], 255);  // the bottom row
    EXPECT_EQ(rgba[size_t(5 * 8) * 4 + 3], 0);
    EXPECT_EQ(paintedPixels(rgba.data(), 64), 16);

    // A triangle filled through a path, a gradient clipped to a stroke, text.
    auto big = CG::CairoContext::createOffscreen(60, 30);
    big->setFillColor({0, 0, 0, 1});
    auto line = CT::Line::create("Hi", dejaVu(16), {0, 0, 0, 1});
    big->showLine(*line, {4, 8});
    std::vector<uint8_t> text = big->rgbaPixels();
    EXPECT_GT(paintedPixels(text.data(), 60 * 30), 20);
}

// The pixels are lent exactly when drawing them by hand gives what cairo would, with the clip as whole pixels
// (those whose centres it holds) and the mapping from the current transformation to rows top first.
TEST(CairoContext, LendsItsPixelsOnlyInAPlainStateWithTheClipAndMappingItDrawsWith) {
    struct Case {
        const char* name;
        std::function<void(CG::CairoContext&)> setUp;
        bool lends;
        int x0, y0, x1, y1;
        double originX, originY;
    };
    // Clip rows are flipped: y from 1 to 6 in a height of 10 becomes rows 4 to 9, the end not
    // included. The clip between pixels spans x from 2.4 to 7.6, which holds the centres 2.5 to
    // 7.5 and so columns 2 to 8. Its y from 1.2 to 6.2 is 3.8 to 8.8 from the top, which leaves
    // out the centre 3.5 and gives rows 4 to 9.
    const Case cases[] = {
        {"fresh", [](CG::CairoContext&) {}, true, 0, 0, 20, 10, 0, 10},
        {"moved", [](CG::CairoContext& c) { c.translateCTM(3, 2); }, true, 0, 0, 20, 10, 3, 8},
        {"clipped on whole pixels", [](CG::CairoContext& c) { c.clipToRect({{2, 1}, {10, 5}}); }, true, 2, 4, 12, 9, 0,
         10},
        {"clipped between pixels", [](CG::CairoContext& c) { c.clipToRect({{2.4, 1.2}, {5.2, 5.0}}); }, true, 2, 4, 8,
         9, 0, 10},
        {"clipped twice, moved between",
         [](CG::CairoContext& c) {
             c.clipToRect({{0, 0}, {8, 10}});
             c.translateCTM(4, 0);
             // The second rectangle is read in the moved space and covers device columns 4 to 12.
             // Cut with the first, 4 to 8 remain.
             c.clipToRect({{0, 0}, {8, 10}});
         },
         true, 4, 0, 8, 10, 4, 10},
        {"clipped away", [](CG::CairoContext& c) { c.clipToRect({{30, 0}, {5, 5}}); }, true, 20, 5, 20, 10, 0, 10},
        {"clip restored",
         [](CG::CairoContext& c) {
             c.saveGState();
             c.clipToRect({{2, 1}, {3, 3}});
             c.restoreGState();
         },
         true, 0, 0, 20, 10, 0, 10},
        {"turned", [](CG::CairoContext& c) { c.rotateCTM(0.3); }, false, 0, 0, 0, 0, 0, 0},
        {"clipped to a path",
         [](CG::CairoContext& c) {
             c.beginPath();
             c.addArc({10, 5}, 4, 0, 6.28, false);
             c.clip();
         },
         false, 0, 0, 0, 0, 0, 0},
        {"clipped while turned",
         [](CG::CairoContext& c) {
             c.saveGState();
             c.rotateCTM(0.3);
             c.clipToRect({{0, 0}, {8, 8}});
             // The turn is undone before the pixels are asked for, so the matrix alone would look
             // plain again but for rounding. The tilted clip is still in force, and no rectangle
             // of whole pixels can stand for it.
             c.rotateCTM(-0.3);
         },
         false, 0, 0, 0, 0, 0, 0},
        {"shadow", [](CG::CairoContext& c) { c.setShadow({1, -1}, 2, {0, 0, 0, 0.5}); }, false, 0, 0, 0, 0, 0, 0},
        {"multiply", [](CG::CairoContext& c) { c.setBlendMode(CG::BlendMode::Multiply); }, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = CG::CairoContext::createOffscreen(20, 10);
        ASSERT_TRUE(context);
        context->setStrokeColor({1, 0.5, 0, 0.8});
        context->setAlpha(0.5);
        c.setUp(*context);
        CG::PixelAccess access;
        const bool lent = context->beginPixelAccess(access);
        EXPECT_EQ(lent, c.lends);
        // A refusal ends the case here: there is nothing to end, and the fields of the access are
        // not looked at.
        if (!lent) continue;
        // The pointer and row length are cairo's own, so writes go to the surface itself and not
        // to a copy.
        EXPECT_EQ(access.pixels, cairo_image_surface_get_data(context->surface()));
        EXPECT_EQ(access.rowBytes, cairo_image_surface_get_stride(context->surface()));
        EXPECT_EQ((std::array<int, 4>{access.x0, access.y0, access.x1, access.y1}),
                  (std::array<int, 4>{c.x0, c.y0, c.x1, c.y1}));
        // The origin is where the user space's (0, 0) lies in the pixels, with y counted from the
        // top: 10 at rest, and 8 after moving up by 2.
        EXPECT_EQ(access.originX, c.originX);
        EXPECT_EQ(access.originY, c.originY);
        EXPECT_EQ(access.scale, 1.0);
        // The layer's alpha is folded into the colour's, 0.8 * 0.5 = 0.4, while green stays 0.5:
        // the colour is lent without being premultiplied.
        EXPECT_DOUBLE_EQ(access.strokeColor.a, 0.4);
        EXPECT_EQ(access.strokeColor.g, 0.5);
        // What is written by hand shows in what cairo reads back.
        const bool some = access.x1 > access.x0 && access.y1 > access.y0;
        if (some) access.pixels[size_t(access.y0) * size_t(access.rowBytes) + size_t(access.x0) * 4 + 3] = 255;
        // Access ends before the pixels are read back, as cairo must not draw or read while its
        // memory is being changed directly.
        context->endPixelAccess();
        if (some) {
            EXPECT_EQ(context->rgbaPixels()[size_t(access.y0 * 20 + access.x0) * 4 + 3], 255);
        }
    }
}

TEST(CairoContext, LendsTheDevicePixelsOfAScaledSurface) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    cairo_surface_set_device_scale(surface, 2, 2);
    auto context = CG::CairoContext::createForSurface(surface, 20, 10);
    // Only the test's own reference is dropped. The context needs one of its own for the surface
    // to live on.
    cairo_surface_destroy(surface);
    ASSERT_TRUE(context);
    // At two device pixels per unit, y from 2.5 to 7.5 becomes rows (10 - 7.5) * 2 = 5 to (10 -
    // 2.5) * 2 = 15. The edges fall on whole pixels although the user coordinates do not.
    context->clipToRect({{0, 2.5}, {20, 5}});
    CG::PixelAccess access;
    ASSERT_TRUE(context->beginPixelAccess(access));
    context->endPixelAccess();
    EXPECT_EQ(access.scale, 2.0);
    EXPECT_EQ(access.originY, 20.0);
    EXPECT_EQ((std::array<int, 4>{access.x0, access.y0, access.x1, access.y1}), (std::array<int, 4>{0, 5, 40, 15}));
}
