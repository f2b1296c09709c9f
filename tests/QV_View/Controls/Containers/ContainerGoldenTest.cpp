// The containers drawn at GUI scale 1 and 2 over a near-black ground: scroll views with square and rounded handles
// beside and over their content, a rack with its thumb, and a node view with eyes, two levels, a collapsed and an
// expanded folder, a selected row and the insertion line of a move.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/Controls/Containers/ContainerFixtures.h"

namespace ContainerGoldenTests {

using namespace ContainerFixtures;

namespace {

// Fills any rectangle it is given with one flat colour, so the node view's icons need no image
// file and each icon can be told from the others by colour alone.
class SwatchGraphic : public QV_Graphic {
public:
    SwatchGraphic(QV_ViewMan* host, const char* name, uint32_t rgba) : QV_Graphic(host, 0), rgba_(rgba) {
        setName(name);
        // No image is loaded that could supply a size, so the graphic states its own: 14 by 14.
        width_ = 14;
        height_ = 14;
    }
    const char* getTypeName() const override { return "swatch"; }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        if (!context || !rect) return;
        context->setColour(rgba_);
        context->fillRect(*rect);
    }

private:
    uint32_t rgba_;
};

}  // namespace

TEST(ContainerGolden, ScrollViewsWithSquareAndRoundedHandlesBesideAndOverTheContent) {
    const struct {
        const char* name;
        int32_t handle;
        int32_t placement;
    } cases[] = {{"scrollview-square-next-to-view", QV_Scrollbar::kSquare, QV_Scrollbar::kNextToView},
                 {"scrollview-rounded-overlay", QV_Scrollbar::kRounded, QV_Scrollbar::kOverlay}};
    for (const auto& c : cases) {
        ContainerEditor editor;
        auto* view = editor.make<QV_View_ScrollView>("ScrollView", {0, 0, 60, 80});
        // Style and placement are set before the two messages below, so the first layout already
        // sees them. Changed later, they would need a kAttributeChanged message to take effect.
        view->handleStyle = c.handle;
        view->placement = c.placement;
        const uint32_t colours[] = {0x2A3A4AFFu, 0x8899AAFFu, 0x202020FFu, 0x606060FFu, 0xE0C060FFu};
        for (int i = 0; i < 5; ++i) view->setColour(editor.colour("c", colours[i]), i);
        // At 200 high the content is taller than the view's 80, which gives the handle something
        // to scroll. The wheel step below then moves it away from its start.
        TableControl* content = editor.box(view, {0, 0, 44, 200});
        view->receiveMessage(&editor.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
        view->receiveMessage(content, QV_ControlMessage::kBoundsChanged, 0, nullptr);
        view->mouseWheel({30, 30}, 0, -40, 0, 0);
        // Both passes paint into one picture in this order, so whatever the overlay pass paints
        // lies on top.
        expectPaintedGolden("controls", c.name, view->getBounds(), [&](QV_Context* context) {
            view->draw(context);
            view->drawOverlay(context);
        });
    }
}

TEST(ContainerGolden, RackWithItsThumb) {
    ContainerEditor editor;
    auto* rack = editor.make<QV_View_Rack>("Rack", {0, 0, 80, 120});
    const uint32_t colours[] = {0x203040FFu, 0x90A0B0FFu, 0x707070FFu, 0xD0D0D0FFu};
    for (int i = 0; i < 4; ++i) rack->setColour(editor.colour("c", colours[i]), i);
    // Together the units are 180 high in a rack of 120, so 60 overflow and a thumb is drawn.
    for (float height : {50.0f, 60.0f, 70.0f}) {
        auto* unit = new TableControl(&editor.host, {0, 0, 60, height});
        rack->addControl(unit, QV_ViewControl::kAllLayers, false);
    }
    // One call moves a unit only part of the way to its place. The repeated calls let the stack
    // come to rest, so the picture does not catch a glide halfway.
    for (int i = 0; i < 40; ++i) rack->layoutUnits();
    // One wheel step scrolls by 30, half of the 60 that overflow, which puts the thumb midway
    // along its track.
    rack->mouseWheel({10, 10}, 0, -1, 0, 0);
    expectPaintedGolden("controls", "rack-thumb", rack->getBounds(), [&](QV_Context* context) {
        rack->draw(context);
        rack->drawOverlay(context);
    });
}

TEST(ContainerGolden, NodeViewWithEyesFoldersASelectionAndTheInsertionLine) {
    ContainerEditor editor;
    editor.host.addGraphic(new SwatchGraphic(&editor.host, "eye", 0x60C060FFu));
    editor.host.addGraphic(new SwatchGraphic(&editor.host, "empty", 0x404040FFu));
    editor.host.addGraphic(new SwatchGraphic(&editor.host, "GUI_ItemIcon", 0x6080E0FFu));
    auto* view = editor.make<QV_View_NodeView>("NodeView", {0, 0, 240, 24 + 5 * 40 + 1});
    const uint32_t colours[] = {0x181818FFu, 0x505050FFu, 0xE0E0E0FFu, 0x282828FFu, 0x385878FFu};
    for (int i = 0; i < 5; ++i) view->setColour(editor.colour("c", colours[i]), i);
    auto root = std::make_unique<QV_View_StackFolder>();
    root->setName("Stack");
    auto* open = new QV_View_StackFolder();
    open->setName("Open");
    auto* closed = new QV_View_StackFolder();
    closed->setName("Closed");
    root->add(open);
    root->add(closed);
    for (const char* name : {"Glow", "Shade"}) {
        auto* image = new QV_View_StackImage();
        image->setName(name);
        open->add(image);
    }
    auto* hiddenImage = new QV_View_StackImage();
    hiddenImage->setName("Inner");
    closed->add(hiddenImage);
    closed->setCollapsed(true);
    // Open's first child is Glow, so the picture holds both a hidden and a visible row.
    static_cast<QV_ViewNode*>(open->firstChild)->setHidden(true);
    view->setRootNode(root.get());
    // The visible rows are Open, Glow, Shade and Closed, because Inner is inside the collapsed
    // folder. The press lands on row 2, Shade, selecting it and starting a move. The drag ends 5
    // below the top of row 3, in its upper half, so the insertion line belongs before Closed.
    view->mouseDown({120, 24 + 2 * 40 + 10}, 0);
    view->mouseDrag({120, 24 + 3 * 40 + 5}, 0);
    expectPaintedGolden("controls", "nodeview-tree", view->getBounds(), [&](QV_Context* context) { view->draw(context); });
    // The release comes after the picture because it ends the move, and the insertion line belongs
    // to a move in progress.
    view->mouseUp({500, 0}, 0);
}

}  // namespace ContainerGoldenTests
