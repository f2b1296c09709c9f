/*
 * Edits a cursor held by the host through a detail view, a list of names and number fields, and
 * checks its hotspot and size after each edit. The detail view works on the host's own cursor
 * object, so changes are read back through host.getCursor. Picking a row in the list switches the
 * detail view to the cursor of that name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/CoreGraphics/Image.h"
#include "QV_View/EditTools/QV_Edit_Cursors.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "QV_View/Input/QV_Cursor.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace CursorEditorTests {

using QV_Edit_Cursors::DetailView;
using QV_Edit_Cursors::ListView;

namespace {
// Builds an opaque white graphic, four bytes per pixel; the caller owns it.
std::unique_ptr<QV_CG_Graphic> detailGraphic(int width, int height, const char* name) {
    auto image = std::make_shared<Platform::CoreGraphics::Image>();
    image->width = width;
    image->height = height;
    image->pixels.assign(size_t(width) * size_t(height) * 4, 0xFF);
    return std::make_unique<QV_CG_Graphic>(std::move(image), name);
}

struct CursorRig : MenuPicking::PickingEditor {
    CursorRig() : PickingEditor({0, 0, 400, 300}) {
        detail = make<DetailView>("CursorsDetailView", {0, 0, 200, 200});
        list = make<ListView>("CursorsListView", {200, 0, 150, 100});
        detail->setName("editCursorDetailView");
        list->setName("editCursorListView");
        graphic = detailGraphic(32, 16, "arrow32");
        // The cursor gets a bare pointer while the rig keeps ownership of the graphic. The hotspot
        // {16, 8} is the centre of the 32 x 16 picture, which makes its scaling easy to follow.
        host.addCursor(QV_Cursor("Pointer", graphic.get(), {16, 8}, {}, false));
        detail->setCursor("Pointer", host.getCursor("Pointer"));
    }
    DetailView* detail = nullptr;
    ListView* list = nullptr;
    std::unique_ptr<QV_CG_Graphic> graphic;
};
}  // namespace

TEST(CursorEditor, HotspotDragsStayInsideTheCursor) {
    CursorRig rig;
    ASSERT_TRUE(rig.detail && rig.list);
    // A 32 x 16 cursor fits the 96 px box as 96 x 48, moved down by 24.
    const QV_Rect picture = rig.detail->pictureRect();
    EXPECT_EQ(picture.y, 4.0f + 24.0f);
    EXPECT_EQ(picture.h, 48.0f);
    EXPECT_TRUE(rig.detail->mouseDown({10, 30}, 0));
    // Dragging on past the preview is still tracked, but the hotspot is held between 1 and the
    // cursor's width of 32.
    rig.detail->mouseDrag({-40, 30}, 0);
    EXPECT_EQ(rig.detail->getHotspot().x, 1.0f) << "left of the preview";
    rig.detail->mouseUp({500, 60}, 0);
    EXPECT_EQ(rig.detail->getHotspot().x, 32.0f) << "past the right edge";
    EXPECT_FALSE(rig.detail->mouseDown({150, 150}, 0)) << "outside the preview box";
}

TEST(CursorEditor, ProportionalSizesAndTheHotspotFollowingThem) {
    CursorRig rig;
    QV_Cursor* cursor = rig.host.getCursor("Pointer");
    // The side that differs from the current size leads, and the other follows at 2:1. Here the
    // width goes from 32 to 64, so the passed height of 16 gives way to 32.
    rig.detail->setCustomSize(64, 16);
    EXPECT_EQ(cursor->getSize(), (vecT<float>{64, 32}));
    EXPECT_EQ(rig.detail->getHotspot(), (vecT<float>{32, 16})) << "the hotspot keeps its relative place";
    // The width still equals the current 64, so the height of 8 leads and the width becomes 16.
    rig.detail->setCustomSize(64, 8);
    EXPECT_EQ(cursor->getSize(), (vecT<float>{16, 8})) << "the height was edited";
    rig.detail->setCustomSize(32, 8);
    EXPECT_EQ(cursor->getSize(), (vecT<float>{32, 16}));
    EXPECT_FALSE(cursor->getExplicitSize().second) << "the graphic's own size removes the explicit one";
    EXPECT_EQ(rig.detail->getCustomSize(), (vecT<int32_t>{32, 16}));

    // System cursors keep their hotspot.
    QV_Cursor system;
    QV_Cursor::createSystemCursor(system, 1);
    rig.detail->setCursor(system.getName(), &system);
    rig.detail->setHotspot({3, 3});
    EXPECT_EQ(system.getHotspot(), (vecT<float>{}));
}

TEST(CursorEditor, ListScrollsWithinItsNamesAndPicksRows) {
    CursorRig rig;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("cursor" + std::to_string(i));
    // Row 1 bears the name of the cursor the host holds, so picking it can open that cursor.
    names[1] = "Pointer";
    rig.list->setNames(names);
    rig.list->setOffset(500);
    // Rows are 16 px high: ten take 160 px, and the view shows 100, leaving 60 to scroll.
    EXPECT_EQ(rig.list->getOffset(), 60);
    rig.list->setOffset(-5);
    EXPECT_EQ(rig.list->getOffset(), 0);
    rig.list->setOffset(20);
    // The offset counts in: (20 + 4) / 16 gives row 1.
    EXPECT_EQ(rig.list->rowAt(4), 1);
    rig.list->mouseDown({210, 4}, 0);
    EXPECT_EQ(rig.list->getSelectedName(), "Pointer");
    EXPECT_EQ(rig.detail->getEditedCursor(), rig.host.getCursor("Pointer"));
    rig.list->setOffset(0);
    EXPECT_EQ(rig.list->rowAt(99), 6);
    rig.list->setLargeIcons(true);
    EXPECT_EQ(rig.list->getRowHeight(), 32);
    EXPECT_EQ(ListView::hotspotText({3, 12}), "x:003 y:012");
}

TEST(CursorEditor, FieldsEditTheHotspotAndSizeThroughTheDetailView) {
    CursorRig rig;
    auto* x = rig.make<QV_View_EditMenus>("EditMenus", {0, 120, 64, 12}, rig.detail);
    auto* width = rig.make<QV_View_EditMenus>("EditMenus", {0, 140, 64, 12}, rig.detail);
    ASSERT_TRUE(x && width);
    x->setName("editCursorHotspotX");
    width->setName("editCursorCustomWidth");
    // The fields need their names before this message, on which the detail view fills in their
    // limits and values. The hotspot's maximum is the cursor's width.
    rig.detail->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(x->getMaximum(), 32);
    EXPECT_EQ(width->getShownValue(), 32);
    x->setShownValue(5);
    x->applyValue();
    EXPECT_EQ(rig.host.getCursor("Pointer")->getHotspot().x, 5.0f);
    // Only the width is edited; the height follows in proportion, from 16 to 32.
    width->setShownValue(64);
    width->applyValue();
    EXPECT_EQ(rig.host.getCursor("Pointer")->getSize(), (vecT<float>{64, 32}));
}

}  // namespace CursorEditorTests
