/*
 * Checks the two ways QV_Cocoa::create gets an image: a plain graphic is painted into a new
 * bitmap, while a QV_CG_Graphic hands over the image it already holds. Failures give null and a
 * log line that names the graphic.
 */
#include <gtest/gtest.h>

#include "QV_View/Graphics/QV_CG_ViewGraphic.h"
#include "QV_View/Graphics/QV_Cocoa_GraphicImage.h"
#include "support/LogCapture.h"

namespace CocoaGraphicImageTests {

namespace {

struct PaintedGraphic : QV_Graphic {
    QV_Rect painted{};
    float opacity = 0;
    PaintedGraphic() {
        setName("painted");
        setWidth(3.7f);
        setHeight(2.2f);
    }
    // The byte written here must turn up in the finished image, which proves that the image comes
    // from the context the graphic painted into.
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float alpha) override {
        painted = *rect;
        opacity = alpha;
        if (context->getPixels()) context->getPixels()[0] = 0xFF;  // the first red byte
    }
};

// A graphic over an image it adopted; without an image it has none to give.
struct BitmapGraphic : QV_CG_Graphic {
    explicit BitmapGraphic(Platform::CoreGraphics::ImageRef image) : QV_CG_Graphic(std::move(image), "bitmap.png") {
        // The size is set even without an image, so the failure for the empty graphic comes from
        // the missing image and not from a zero size.
        setWidth(8);
        setHeight(4);
    }
};

TEST(CocoaGraphicImage, ImagesFromGraphics) {
    EXPECT_EQ(QV_Cocoa::create(nullptr), nullptr);

    PaintedGraphic painted;
    auto image = QV_Cocoa::create(&painted);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap()->width, 3);  // the size is truncated for the bitmap
    EXPECT_EQ(image->bitmap()->height, 2);
    EXPECT_EQ(image->bitmap()->pixels[0], 0xFF);
    EXPECT_FLOAT_EQ(image->size().width, 3.7f);
    EXPECT_FLOAT_EQ(painted.painted.w, 3.7f);
    EXPECT_EQ(painted.opacity, 1.0f);
    auto sized = QV_Cocoa::create(&painted, vecT<float>{16, 9});
    EXPECT_EQ(sized->bitmap()->width, 16);

    LogCapture log;
    // A width of 0.5 truncates to 0, which leaves no bitmap to create.
    EXPECT_EQ(QV_Cocoa::create(&painted, vecT<float>{0.5f, 9}), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_Cocoa::create): Could not create CGImageRef from 'painted'."));

    BitmapGraphic empty(nullptr);
    EXPECT_EQ(QV_Cocoa::create(&empty), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_Cocoa::create): Could not get CGImageRef from 'bitmap.png'."));
    const Platform::CoreGraphics::ImageRef pixels = Platform::CoreGraphics::BitmapContext(8, 4).createImage();
    BitmapGraphic bitmap(pixels);
    auto wrapped = QV_Cocoa::create(&bitmap, vecT<float>{4, 2});
    ASSERT_TRUE(wrapped);
    // The 8 x 4 image is passed on as it is, without scaling; just the reported size becomes 4 x
    // 2.
    EXPECT_EQ(wrapped->bitmap(), pixels);
    EXPECT_EQ(wrapped->size().height, 2.0);
    // Here the image exists but the negative width is refused, hence a different message from the
    // one for a missing image.
    EXPECT_EQ(QV_Cocoa::create(&bitmap, vecT<float>{-1, 2}), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_Cocoa::create): Could not create NSImage from 'bitmap.png'."));
}

}  // namespace

}  // namespace CocoaGraphicImageTests
