/*
 * Renders small scenes and compares the pixels with reference pictures at GUI scale 1 and 2. A
 * scene is a callable that draws in points on a QV_CG_Context, so one scene can run on a cairo
 * surface or on the context's own bitmap. The label scene takes both routes, with a separate
 * reference name for each, because the two need not agree to the pixel. The image, gradient and
 * shadow scenes take the cairo route.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Platform/CoreGraphics/CairoContext.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"

namespace CGGoldenTests {

namespace CG = Platform::CoreGraphics;

namespace {

using CGScene = std::function<void(QV_CG_Context&)>;

// Draws the scene through the host form into a cairo surface at GUI scale 1 and 2 and compares the pictures.
void expectHostGolden(const char* name, int width, int height, const CGScene& scene) {
    for (int scale : {1, 2}) {
        auto surface = CG::CairoContext::createOffscreen(width * scale, height * scale);
        // A failed ASSERT_TRUE returns from this helper alone, so the calling test carries on with
        // its next statement.
        ASSERT_TRUE(surface);
        QV_CG_Context host(nullptr, nullptr, nullptr);
        host.setCGContextRef(surface.get(), float(height * scale), 1.0f);
        host.setScale(float(scale), float(width * scale), float(height * scale));
        scene(host);
        QV_CG_Context picture(width * scale, height * scale);
        const std::vector<uint8_t> pixels = surface->rgbaPixels();
        // The length comes from the surface, so the bitmap must have the same pixel size; that is
        // why both are made from width and height times scale.
        std::memcpy(picture.getPixels(), pixels.data(), pixels.size());
        EXPECT_TRUE(GoldenImage::matchesReference(picture, "cg", name, scale)) << name << " @" << scale << "x";
    }
}

void expectBitmapGolden(const char* name, int width, int height, const CGScene& scene) {
    for (int scale : {1, 2}) {
        QV_CG_Context bitmap(width * scale, height * scale);
        bitmap.setScale(float(scale), float(width * scale), float(height * scale));
        scene(bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "cg", name, scale)) << name << " @" << scale << "x";
    }
}

// "Ag" in each of the nine alignments, each in its own outlined box.
void alignedLabels(QV_CG_Context& c) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    c.setColour(0xFFFFFFFFu);
    c.fillRect({0, 0, 186, 96});
    c.setFont(&font);
    c.setFontSize(11);
    c.setTextAntialiasing(true);
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 3; ++h) {
            // The boxes repeat every 62 by 31 points, leaving gaps of 4 and 3. The last one starts
            // at 126, 64 and ends at 184, 92, inside the 186 by 96 scene.
            const QV_Rect box{2.0f + 62.0f * float(h), 2.0f + 31.0f * float(v), 58, 28};
            c.setColour(0xC0C0C0FFu);
            c.strokeRect(box, 1);
            c.setColour(0x202020FFu);
            c.drawText("Ag", &box, h, v);
        }
    // The font is a local of this function while the context lives on in the caller, so the
    // context has to let go of it before the return.
    c.setFont(nullptr);
}

CG::ImageRef testPicture() {
    auto image = std::make_shared<CG::Image>();
    image->width = image->height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t alpha = uint8_t(x < 2 ? 128 : 255);
            const uint8_t rgb[3] = {uint8_t(x * 16), uint8_t(y * 16), uint8_t(255 - x * 8)};
            // Premultiplies with rounding: in the two half-transparent columns a green of 240
            // becomes (240 * 128 + 127) / 255 = 120.
            for (int k = 0; k < 3; ++k) image->pixels.push_back(uint8_t((rgb[k] * alpha + 127) / 255));
            image->pixels.push_back(alpha);
        }
    return image;
}

}  // namespace

TEST(CGGolden, LabelsInTheNineAlignments) {
    expectHostGolden("label-alignments", 186, 96, alignedLabels);
    expectBitmapGolden("label-alignments-bitmap", 186, 96, alignedLabels);
}

TEST(CGGolden, ImageTurnedWithAlpha) {
    expectHostGolden("image-rotated", 48, 48, [](QV_CG_Context& c) {
        c.setColour(0x3060A0FFu);
        // The band ends at y 24, the middle of the picture's rectangle, so the picture blends over
        // painted and untouched pixels alike.
        c.fillRect({0, 0, 48, 24});
        c.drawCGImage(testPicture(), {8, 8, 32, 32}, 30.0f, 0.6f);
    });
}

TEST(CGGolden, GradientFillAndGradientStroke) {
    ViewManStandIn viewMan;
    QV_Colour gradient(&viewMan, "GRADIENT");
    gradient.setRGBA(1.0f, 0.8f, 0.0f, 1.0f);
    auto* blue = new QV_Colour(nullptr, "element", 0x2040E0FFu);
    blue->setLocation(1.0f);
    blue->setElement(true);
    gradient.add(blue);
    expectHostGolden("gradient-paths", 64, 48, [&](QV_CG_Context& c) {
        c.setColour(&gradient);
        // The points are joined in pentagram order, so the edges cross and the centre shows which
        // fill rule applies.
        const vecT<float> star[] = {{16, 4}, {26, 40}, {4, 16}, {30, 16}, {6, 40}};
        c.fillPath(star, 5);
        const vecT<float> zigzag[] = {{36, 8}, {58, 14}, {38, 24}, {60, 32}, {40, 42}};
        c.strokePath(zigzag, 5, false, 3.0f);
    });
}

TEST(CGGolden, ShadowedRectangle) {
    expectHostGolden("shadowed-rect", 48, 40, [](QV_CG_Context& c) {
        c.setColour(0xF0F0F0FFu);
        c.fillRect({0, 0, 48, 40});
        // Switched on after the background is filled, so that the rectangle alone casts a shadow.
        c.setShadow(true);
        c.setColour(0xD04040FFu);
        c.fillRect({8, 6, 26, 20});
        c.setShadow(false);
    });
}

}  // namespace CGGoldenTests
