/*
 * Checks the conversions between the program's own geometry, paths, strings and graphics and the
 * platform's types. Geometry and strings are converted and compared directly, while paths go both
 * ways, from URL text to a path and from a path to URL text and back. Image creation is driven
 * through two small graphics, one that paints into a bitmap context it is handed and one that
 * already wraps an image, so that both ways of getting pixels are run. Failed creations are
 * recognised by a null result together with the logged line.
 */
#include <gtest/gtest.h>

#include "QV_View/QV_CG_ViewGraphic.h"
#include "VoxarumFrame/QV_Cocoa.h"
#include "support/LogCapture.h"

using Platform::Foundation::URL;

namespace {

// Widening keeps the float's own value, so the height is compared with double(0.1f), which differs
// from the double 0.1; narrowing rounds the double 0.1 to the nearest float, 0.1f.
TEST(CocoaBridge, GeometryWidensAndNarrows) {
    auto cg = QV_Cocoa::toCGRect(QV_Rect{1.5f, 2.25f, 3.0f, 0.1f});
    EXPECT_EQ(cg.origin.x, 1.5);
    EXPECT_EQ(cg.size.height, double(0.1f));
    QV_Rect back = QV_Cocoa::fromCGRect({{0.1, 2}, {3, 4}});
    EXPECT_EQ(back.x, 0.1f);
    EXPECT_EQ(back.h, 4.0f);
    auto point = QV_Cocoa::toCGPoint({-1.0f, 0.5f});
    EXPECT_EQ(point.x, -1.0);
    EXPECT_EQ(point.y, 0.5);
}

// The host "localhost" is dropped and %C3%A9 becomes the two UTF-8 bytes of one letter. Another
// scheme, a cut or non-hex escape, and bytes that are not UTF-8 give no path at all rather than a
// partly decoded one.
TEST(CocoaBridge, PathsComeBackFromFileURLsDecoded) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///Users/me/My%20Presets/a.kfp", "/Users/me/My Presets/a.kfp"},
        {"file://localhost/tmp/x%C3%A9", "/tmp/x\xC3\xA9"},
        {"file:///folder/", "/folder/"},
        {"https://example.invalid/a.kfp", std::nullopt},
        {"file:///bad%2", std::nullopt},
        {"file:///bad%zz", std::nullopt},
        {"file:///not-utf8%FF", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<URL> url = URL::fromString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(QV_Cocoa::pathFromURL(*url), c.path) << c.url;
    }
    EXPECT_FALSE(URL::fromString("no scheme"));
}

// The '#' has to become %23, since a bare one would begin the URL's fragment and cut the path
// short. Left unsaid, the folder question stays open (no value); true adds the closing slash.
TEST(CocoaBridge, FileURLsEncodeThePathAndStateAFolderOnlyWhenAsked) {
    URL plain = QV_Cocoa::fileURL("/tmp/My Presets/a#1.kfp");
    EXPECT_EQ(plain.absoluteString(), "file:///tmp/My%20Presets/a%231.kfp");
    EXPECT_FALSE(plain.isDirectory().has_value());
    EXPECT_EQ(QV_Cocoa::pathFromURL(plain), "/tmp/My Presets/a#1.kfp");
    URL folder = QV_Cocoa::fileURL("/tmp/x", true);
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/x/");
    EXPECT_EQ(folder.isDirectory(), true);
    EXPECT_EQ(QV_Cocoa::fileURL("/tmp/x", false).absoluteString(), "file:///tmp/x");
}

// The single code point U+00E9 comes apart into 'e' and the combining accent U+0301 (bytes CC 81);
// input that is not UTF-8 gives an empty string.
TEST(CocoaBridge, DecomposedString) {
    EXPECT_EQ(QV_Cocoa::decomposedString("Caf\xC3\xA9"), "Cafe\xCC\x81");
    EXPECT_EQ(QV_Cocoa::decomposedString("\xFF"), "");
}

// Records the rectangle and opacity it was asked to paint with, and marks one byte so the test can
// see that its drawing reached the finished bitmap.
struct PaintedGraphic : QV_Graphic {
    QV_Rect painted{};
    float opacity = 0;
    PaintedGraphic() {
        setName("painted");
        setWidth(3.7f);
        setHeight(2.2f);
    }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float alpha) override {
        painted = *rect;
        opacity = alpha;
        if (context->getPixels()) context->getPixels()[0] = 0xFF;  // the first red byte
    }
};

// A graphic over an image it adopted; without an image it has none to give.
struct BitmapGraphic : QV_CG_Graphic {
    explicit BitmapGraphic(Platform::CoreGraphics::ImageRef image) : QV_CG_Graphic(std::move(image), "bitmap.png") {
        setWidth(8);
        setHeight(4);
    }
};

TEST(CocoaBridge, ImagesFromGraphics) {
    EXPECT_EQ(QV_Cocoa::create(nullptr), nullptr);

    PaintedGraphic painted;
    auto image = QV_Cocoa::create(&painted);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap()->width, 3);  // the size is truncated for the bitmap
    EXPECT_EQ(image->bitmap()->height, 2);
    EXPECT_EQ(image->bitmap()->pixels[0], 0xFF);
    // The image's size and the rectangle painted keep the fraction: 3.7 wide over a bitmap of 3
    // pixels.
    EXPECT_FLOAT_EQ(image->size().width, 3.7f);
    EXPECT_FLOAT_EQ(painted.painted.w, 3.7f);
    EXPECT_EQ(painted.opacity, 1.0f);
    auto sized = QV_Cocoa::create(&painted, vecT<float>{16, 9});
    EXPECT_EQ(sized->bitmap()->width, 16);

    LogCapture log;
    // A width of 0.5 truncates to 0 pixels, for which no bitmap can be made.
    EXPECT_EQ(QV_Cocoa::create(&painted, vecT<float>{0.5f, 9}), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_Cocoa::create): Could not create CGImageRef from 'painted'."));

    BitmapGraphic empty(nullptr);
    EXPECT_EQ(QV_Cocoa::create(&empty), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_Cocoa::create): Could not get CGImageRef from 'bitmap.png'."));
    const Platform::CoreGraphics::ImageRef pixels = Platform::CoreGraphics::BitmapContext(8, 4).createImage();
    BitmapGraphic bitmap(pixels);
    auto wrapped = QV_Cocoa::create(&bitmap, vecT<float>{4, 2});
    ASSERT_TRUE(wrapped);
    // The adopted image is passed on as it is, not redrawn: the bitmap stays 8 by 4 while the size
    // asked for, 4 by 2, applies to the wrapper alone.
    EXPECT_EQ(wrapped->bitmap(), pixels);
    EXPECT_EQ(wrapped->size().height, 2.0);
    EXPECT_EQ(QV_Cocoa::create(&bitmap, vecT<float>{-1, 2}), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_Cocoa::create): Could not create NSImage from 'bitmap.png'."));
}

}  // namespace
