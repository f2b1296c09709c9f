/*
 * Checks the picture shown during a drag at three levels: golden images of the drawn result, the
 * label and frame that forItem works out, and the pixels of an offscreen editor window. The first
 * two tests connect a clipboard to an initiator that holds a ready-made image, fill an item and
 * pass both to forItem with a context. The third sends mouse events through the rig and reads the
 * window back after each repaint. The clipboard needs its initiator before forItem runs, because
 * the icon and label are set on the initiator.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Linux/QV_LinuxDragImage.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"

namespace linux_drag_image_test {

using namespace QV_Clipboard;

namespace {

// A square icon in two colours.
class SquareIcon : public QV_Graphic {
public:
    using QV_Graphic::QV_Graphic;
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        context->setColour(0x2266AAFFu);
        context->fillRect(*rect);
        context->setColour(0xEEAA22FFu);
        // The inner square is inset by 4 on each side, so a 20 x 20 icon keeps 12 x 12 of the
        // second colour. An icon must be larger than 8 in both directions for an inner square to
        // remain.
        context->fillRect({rect->x + 4, rect->y + 4, rect->w - 8, rect->h - 8});
    }
};

// Hands out the stored image for whichever item is asked about, so a test fills the fields of
// image before it calls forItem. writeItems stays empty because the tests build their items
// themselves.
class Source : public Initiator {
public:
    void writeItems(Clipboard*) override {}
    int getAllowedOperations() override { return 4; }
    DragImage getDragImage(Item&) override { return image; }
    DragImage image;
};

// One golden image: name is also the reference name given to GoldenImage, and an empty label
// leaves the text to be found from the item.
struct Case {
    const char* name;
    bool icon;
    bool withPath;
    std::string label;
};

}  // namespace

TEST(LinuxDragImage, LabelsIconsAndTheFallbackAsGoldenImages) {
    ViewManStandIn host;
    SquareIcon icon(&host);
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const Case cases[] = {
        {"drag-label", false, true, ""},
        {"drag-icon-label", true, false, "Strings"},
        {"drag-item", false, false, ""},
    };
    for (const Case& c : cases) {
        Source source;
        source.image.fontSize = 11.0f;
        source.image.label = c.label;
        if (c.icon) {
            source.image.icon = &icon;
            source.image.iconSize = {20.0f, 20.0f};
        }
        Clipboard clipboard;
        clipboard.setInitiator(&source);
        Item item;
        if (c.withPath) item.addPath(boost::filesystem::path("/presets/Lead.kfp"), kKFPPreset);
        item.addString("text", kText);
        // The position stored here wins over the point {1, 2} passed to forItem below. The two
        // points differ so that the frame checks show which one was used.
        item.setUserData(kUD_PathItemPosition, vecT<float>{30.0f, 40.0f});
        for (int scale : {1, 2}) {
            // The context is 64 x 24 points at either scale. At scale 2 it has 128 x 48 pixels,
            // and setScale gets the same pixel size, so one layout is drawn at two resolutions.
            QV_CG_Context context(64 * scale, 24 * scale);
            context.setScale(float(scale), float(64 * scale), float(24 * scale));
            context.setFont(&font);
            context.setTextAntialiasing(true);
            const QV_LinuxDragImage image = QV_LinuxDragImage::forItem(clipboard, item, {1.0f, 2.0f}, context);
            EXPECT_EQ(image.frame.x, 30.0f);
            EXPECT_EQ(image.frame.y, 40.0f);
            image.draw(context);
            EXPECT_TRUE(GoldenImage::matchesReference(context, "editor", c.name, scale)) << c.name << " @" << scale;
        }
    }
}

TEST(LinuxDragImage, LabelsComeFromTheDescriptionTheFileOrTheDropName) {
    ViewManStandIn host;
    SquareIcon icon(&host);
    // Nothing is drawn into this context; forItem just needs one to be called with.
    QV_CG_Context measure(8, 8);
    struct LabelCase {
        bool icon;
        std::function<void(Item&)> fill;
        const char* label;
    };
    const LabelCase cases[] = {
        {false, [](Item& item) { item.addPath(boost::filesystem::path("/p/Lead.kfp"), kKFPPreset); }, "Lead.kfp"},
        {false,
         [](Item& item) {
             // The promise yields no path, so there is no file name to take the label from: the
             // drop name is used, and without one the label is "Item".
             item.addPromisedPath([](Item&, const boost::filesystem::path&) { return std::nullopt; }, kKFPPreset);
             item.setUserData(kUD_DropName, std::string("Pad.kfp"));
         },
         "Pad.kfp"},
        {false,
         [](Item& item) {
             item.addPromisedPath([](Item&, const boost::filesystem::path&) { return std::nullopt; }, kKFPPreset);
         },
         "Item"},
        {false, [](Item& item) { item.addString("x", kText); }, "Item"},
        {true, [](Item& item) { item.addString("x", kText); }, ""},
    };
    for (const LabelCase& c : cases) {
        Source source;
        if (c.icon) {
            source.image.icon = &icon;
            source.image.iconSize = {16.0f, 16.0f};
        }
        Clipboard clipboard;
        clipboard.setInitiator(&source);
        Item item;
        c.fill(item);
        const QV_LinuxDragImage image = QV_LinuxDragImage::forItem(clipboard, item, {5.0f, 6.0f}, measure);
        EXPECT_EQ(image.label, c.label);
        EXPECT_EQ(image.frame.x, 5.0f);
        // The empty label belongs to the icon case, where the frame is exactly as wide as the
        // 16-point icon.
        if (std::string(c.label).empty()) {
            EXPECT_EQ(image.frame.w, 16.0f);
        }
    }
}

namespace {

// A control the editor's own drags start from: one preset file.
class DraggedPresetControl : public EditorTickFixtures::RecordingControl, public QV_Clipboard::Initiator {
public:
    using RecordingControl::RecordingControl;
    void writeItems(QV_Clipboard::Clipboard* clipboard) override {
        QV_Clipboard::Item item;
        item.addPath("/presets/Bass.kfp", QV_Clipboard::kKFPPreset);
        clipboard->addItem(item);
    }
    int getAllowedOperations() override { return QV_DragDrop::Operation::kCopy; }
};

// Returns the colour without its top byte. Cairo must flush pending drawing before the memory is
// read. The stride counts bytes, so the row is found in bytes and only then read as 32-bit pixels:
// with a stride of 1600, row 107 starts at byte 171200. Nothing checks x and y, which must lie
// inside the surface.
uint32_t linuxViewPixel(Platform::AppKit::OffscreenWindow& window, int x, int y) {
    cairo_surface_t* surface = window.surface();
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

}  // namespace

TEST(LinuxDragImage, TheViewersPictureFollowsThePointerAndLeavesNoTrace) {
    LinuxEditorRig::Rig rig;
    rig.makeRoot();
    rig.view.setDrawsDragImage(true);
    QV_Rect whole{0.0f, 0.0f, 400.0f, 300.0f};
    // One full paint comes first, so that the colour read at (5, 5) is a painted background to
    // compare with later.
    rig.view.flippedUpdateRegion(whole);
    rig.view.displayIfNeeded();
    const uint32_t background = linuxViewPixel(*rig.window, 5, 5);
    ASSERT_EQ(background, Platform::AppKit::kWindowBackgroundRGB);

    DraggedPresetControl source(rig.host, {0.0f, 0.0f, 10.0f, 10.0f});
    rig.view.mouseDown({100, 100}, 0, 1.0, 1);
    // The initiator is set between the press and the first move; the move of 20 points then starts
    // the drag.
    rig.view.setInitiator(&source, {100, 100});
    rig.view.mouseDragged({120, 100}, 1.5);
    ASSERT_TRUE(rig.view.getDragDrop().isDragging());
    rig.view.displayIfNeeded();
    // The label's grey box lies right below and beside the pointer.
    EXPECT_NE(linuxViewPixel(*rig.window, 122, 107), background);

    // The probes keep the same offset of (2, 7) from the pointer: (122, 107) for a pointer at
    // (120, 100) and (202, 157) for one at (200, 150).
    rig.view.mouseDragged({200, 150}, 1.6);
    rig.view.displayIfNeeded();
    EXPECT_EQ(linuxViewPixel(*rig.window, 122, 107), background) << "the old place is painted again";
    EXPECT_NE(linuxViewPixel(*rig.window, 202, 157), background);
    const uint32_t picture = linuxViewPixel(*rig.window, 202, 157);
    // A paint while the pointer rests draws the picture over the editor again, not over itself.
    QV_Rect under{200, 150, 4, 4};
    rig.view.flippedUpdateRegion(under);
    rig.view.displayIfNeeded();
    EXPECT_EQ(linuxViewPixel(*rig.window, 202, 157), picture);

    rig.view.mouseUp({200, 150});
    rig.view.displayIfNeeded();
    EXPECT_FALSE(rig.view.getDragDrop().isDragging());
    EXPECT_EQ(linuxViewPixel(*rig.window, 202, 157), background) << "nothing stays when the drag ends";
}

}  // namespace linux_drag_image_test
