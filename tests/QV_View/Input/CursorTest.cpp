/*
 * Follows pointers from their creation to the moment a window shows them. A QV_Cursor has a name
 * and, if one could be made, a native cursor, which the tests inspect directly or show through set
 * and the view manager. CursorFollowing passes each newly shown pointer to a
 * RecordingCursorWindow, whose list of names is then compared in order. The current pointer and
 * the hide count are shared by the whole process, so tests clear the list after following starts
 * and before the steps they check. The last test gathers cursor names from a tree of controls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/Cursor.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Input/PropertyLineFixtures.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "QV_View/Input/QV_Cursor.h"
#include "support/LogCapture.h"

namespace CursorTests {

using Platform::AppKit::Cursor;

namespace {

// A window that shows the current pointer: keeps the names it was told, in order.
struct RecordingCursorWindow : Platform::AppKit::CursorFollower {
    void showCursor(const Cursor& cursor) override { shown.push_back(cursor.name()); }
    std::vector<std::string> shown;
};

// Makes an opaque white image of four bytes a pixel. Cursors take the graphic as a raw pointer, so
// the caller keeps the returned owner alive while they use it.
std::unique_ptr<QV_CG_Graphic> cursorGraphic(int width, int height, const char* name) {
    auto image = std::make_shared<Platform::CoreGraphics::Image>();
    image->width = width;
    image->height = height;
    image->pixels.assign(size_t(width) * size_t(height) * 4, 0xFF);
    return std::make_unique<QV_CG_Graphic>(std::move(image), name);
}

// Gives the script text of one cursor, which is empty if it has no image.
std::string scriptLine(const QV_Cursor& cursor) {
    return writtenScriptText([&cursor](FILE* file) { cursor.writeToScript(file); });
}

// An editor whose view manager shows cursors as a platform view manager does.
class CursorViewMan : public ControlFixtures::ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    // Sends the change on to the native pointer, so that a following window hears of it.
    QV_Cursor* setCursor(QV_Cursor* cursor) override { return setCursorOnPlatform(cursor); }
};

// A control that shows cursors of its own.
class CursorUser : public ControlFixtures::TableControl, public QV_CursorProtocol {
public:
    // The base gets default tables; only the cursor protocol sets this control apart from a plain
    // one.
    CursorUser(QV_ViewMan* host, std::vector<std::string> names)
        : TableControl(host, {0, 0, 10, 10}), names_(std::move(names)) {}
    std::vector<std::string> getUsedCursorNames() const override { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace

TEST(Cursor, SystemPointersByIndex) {
    // The position in this list is the index given to createSystemCursor, so the order has to
    // match it.
    const char* expected[] = {"Arrow",        "DragMove",  "DragCopy",       "DragLink",   "NotAllowed",
                              "ResizeLeftRight", "ResizeUpDown", "PointingHand", "Crosshair", "ContextualMenu",
                              "ClosedHand",   "OpenHand"};
    for (int index = 0; index < QV_Cursor::kSystemCursorCount; ++index) {
        QV_Cursor cursor;
        QV_Cursor::createSystemCursor(cursor, index);
        EXPECT_EQ(cursor.getName(), std::string("System.") + expected[index]);
        EXPECT_TRUE(cursor.isSystemCursor()) << index;
        EXPECT_EQ(cursor.getGraphic(), nullptr);
        EXPECT_EQ(scriptLine(cursor), "");  // nothing to write without an image
    }
    QV_Cursor arrow, dragMove, copy, beyond;
    QV_Cursor::createSystemCursor(arrow, 0);
    QV_Cursor::createSystemCursor(dragMove, 1);
    QV_Cursor::createSystemCursor(copy, 2);
    // Index 12 is one past the last of the twelve. It yields the bare prefix as name and no native
    // cursor, and does not count as a system cursor.
    QV_Cursor::createSystemCursor(beyond, 12);
    EXPECT_TRUE(arrow.isSystemArrow());
    EXPECT_FALSE(dragMove.isSystemArrow());
    // Arrow and DragMove share one native cursor, yet only the first is the system arrow. The two
    // cannot be told apart by comparing native pointers.
    EXPECT_EQ(arrow.getNativeCursor(), dragMove.getNativeCursor());
    EXPECT_NE(arrow.getNativeCursor(), copy.getNativeCursor());
    EXPECT_EQ(arrow.getNativeCursor()->name(), "left_ptr");
    EXPECT_EQ(copy.getNativeCursor()->name(), "copy");
    EXPECT_EQ(beyond.getName(), "System.");
    EXPECT_EQ(beyond.getNativeCursor(), nullptr);
    EXPECT_FALSE(beyond.isSystemCursor());

    // Editing leaves a system pointer alone.
    const Cursor* before = dragMove.getNativeCursor();
    dragMove.setHotspot({3, 4});
    dragMove.setSize({40, 40}, true);
    EXPECT_EQ(dragMove.getNativeCursor(), before);
    EXPECT_EQ(dragMove.getHotspot(), (vecT<float>{0, 0}));
    EXPECT_EQ(dragMove.getExplicitSize(), (std::pair<vecT<float>, bool>{{0, 0}, false}));

    // A moved-from handle is empty.
    QV_Cursor taken(std::move(copy));
    EXPECT_EQ(copy.getName(), "");
    EXPECT_FALSE(copy.isSystemCursor());
    EXPECT_EQ(copy.getSize(), (vecT<float>{0, 0}));
    EXPECT_EQ(taken.getName(), "System.DragCopy");
}

TEST(Cursor, ImagePointersTakeTheGraphicOrTheExplicitSizeAndAreRemadeWhenEdited) {
    auto pen = cursorGraphic(6, 4, "PenImage");
    // The last argument says whether the given size counts. Here it is false, so 20 by 20 is
    // ignored and the graphic's 6 by 4 is used.
    QV_Cursor own("Tool.Pen", pen.get(), {1, 2}, {20, 20}, false);
    EXPECT_EQ(own.getSize(), (vecT<float>{6, 4}));
    ASSERT_NE(own.getNativeCursor(), nullptr);
    EXPECT_EQ(own.getNativeCursor()->width(), 6);
    EXPECT_EQ(own.getNativeCursor()->hotspotY(), 2);
    EXPECT_FALSE(own.isSystemCursor());
    EXPECT_EQ(scriptLine(own), "CURSOR name='Tool.Pen' graphic='PenImage' hotspot='1.00, 2.00'\n");

    QV_Cursor sized("Tool.Big", pen.get(), {0.5f, 0}, {12, 8}, true);
    EXPECT_EQ(sized.getSize(), (vecT<float>{12, 8}));
    EXPECT_EQ(sized.getNativeCursor()->width(), 12);
    // One value for each pixel: 12 * 8 = 96.
    EXPECT_EQ(sized.getNativeCursor()->argb().size(), 96u);
    // The size is written only when it is explicit, unlike the line for the first cursor.
    EXPECT_EQ(scriptLine(sized),
              "CURSOR name='Tool.Big' graphic='PenImage' hotspot='0.50, 0.00' size='12.00, 8.00'\n");

    const Cursor* before = own.getNativeCursor();
    own.setHotspot({5, 3});
    // An edit makes a new native cursor, so a pointer fetched earlier must not be kept across it.
    EXPECT_NE(own.getNativeCursor(), before);
    EXPECT_EQ(own.getHotspot(), (vecT<float>{5, 3}));
    EXPECT_EQ(own.getNativeCursor()->hotspotX(), 5);
    // The new image has columns 0 to 2, so the native hotspot x of 5 becomes 2.
    own.setSize({3, 3}, true);
    EXPECT_EQ(own.getSize(), (vecT<float>{3, 3}));
    EXPECT_EQ(own.getNativeCursor()->hotspotX(), 2);  // kept inside the smaller image
    EXPECT_EQ(own.getName(), "Tool.Pen");
}

TEST(Cursor, WithoutGraphicTheCursorKeepsItsNameAndShowsNothing) {
    // Has to exist before the cursor, because the error is logged in the constructor.
    LogCapture log;
    QV_Cursor lost("Tool.Lost", nullptr, {1, 1}, {}, false);
    EXPECT_TRUE(log.contains("ERROR(Cursor::Impl): Could not create Cursor without graphic."));
    EXPECT_EQ(lost.getName(), "Tool.Lost");
    EXPECT_EQ(lost.getNativeCursor(), nullptr);
    EXPECT_FALSE(lost.isSystemCursor());
    EXPECT_EQ(scriptLine(lost), "");
    // A hotspot needs a graphic; a new graphic makes the pointer.
    lost.setHotspot({4, 4});
    EXPECT_EQ(lost.getHotspot(), (vecT<float>{1, 1}));
    auto graphic = cursorGraphic(2, 2, "Found");
    lost.setGraphic(graphic.get());
    EXPECT_NE(lost.getNativeCursor(), nullptr);

    RecordingCursorWindow window;
    Platform::AppKit::CursorFollowing following(window);
    // Drops anything shown when following began, so that an entry found later can only come from
    // set.
    window.shown.clear();
    // Setting a cursor without a native pointer leaves the current one in place.
    QV_Cursor("Tool.Lost", nullptr, {}, {}, false).set();
    EXPECT_TRUE(window.shown.empty());
}

TEST(Cursor, SetSkipsTheCurrentPointerAndNestedHidingRestoresTheArrow) {
    RecordingCursorWindow window;
    Platform::AppKit::CursorFollowing following(window);
    QV_Cursor copy, link;
    QV_Cursor::createSystemCursor(copy, 2);
    QV_Cursor::createSystemCursor(link, 3);
    window.shown.clear();
    copy.set();
    // The pointer is already current, so the window is not told again and the list holds copy
    // once.
    copy.set();
    link.set();
    EXPECT_EQ(window.shown, (std::vector<std::string>{"copy", "alias"}));

    window.shown.clear();
    // Hiding is counted. The second call only raises the count to 2, so a single blank is shown,
    // and the pointer returns when the count is back at 0. It returns as the arrow, not as the
    // link pointer that was current before.
    QV_Cursor::hideCursor();
    QV_Cursor::hideCursor();
    QV_Cursor::showCursor();
    EXPECT_EQ(QV_Cursor::hideCount(), 1);
    EXPECT_EQ(Cursor::current()->kind(), Cursor::Kind::Blank);
    QV_Cursor::showCursor();
    EXPECT_EQ(QV_Cursor::hideCount(), 0);
    EXPECT_EQ(window.shown, (std::vector<std::string>{"blank", "left_ptr"}));
    EXPECT_EQ(Cursor::current()->name(), "left_ptr");
}

TEST(Cursor, ViewManagerShowsTheArrowForNoneAndAfterAnotherCursor) {
    ControlFixtures::BasicEditor<CursorViewMan> editor;
    QV_ViewMan& host = editor.host;
    // Adds the arrow, which the manager uses as its default, and DragCopy, which is fetched by
    // name further down.
    for (int index : {0, 2}) {
        QV_Cursor cursor;
        QV_Cursor::createSystemCursor(cursor, index);
        host.addCursor(std::move(cursor));
    }
    auto graphic = cursorGraphic(4, 4, "PenImage");
    host.addCursor(QV_Cursor("Tool.Pen", graphic.get(), {0, 0}, {}, false));
    QV_Cursor* pen = host.getCursor("Tool.Pen");
    QV_Cursor* arrow = host.getDefaultCursor();

    RecordingCursorWindow window;
    Platform::AppKit::CursorFollowing following(window);
    window.shown.clear();
    // Five changes follow but only four reach the window. Setting the arrow right after null
    // changes nothing, while setting it after DragCopy does.
    EXPECT_EQ(host.setCursor(pen), pen);
    EXPECT_EQ(host.setCursor(nullptr), nullptr);  // none shows the default arrow
    EXPECT_EQ(host.setCursor(arrow), nullptr);    // the arrow is stored as none and already shown
    host.setCursorByName("System.DragCopy");
    host.setCursor(arrow);                        // shown again after another cursor
    EXPECT_EQ(window.shown, (std::vector<std::string>{"Tool.Pen", "left_ptr", "copy", "left_ptr"}));
    // The last pointer set was the arrow, so the manager stores none.
    EXPECT_EQ(host.getCurrentCursor(), nullptr);
}

TEST(Cursor, CollectsTheNamesControlsUseSortedAndOnce) {
    ControlFixtures::Editor editor;
    EXPECT_TRUE(QV_Cursor::collectCursorNames(editor.root).empty());
    // A control without the cursor protocol adds no names and does not stop the walk.
    editor.add({0, 0, 50, 50});
    auto* first = new CursorUser(&editor.host, {"Uno.Pen", "Uno.Arrow"});
    auto* nested = new CursorUser(&editor.host, {"Uno.Arrow", "Alpha"});
    editor.root->addControl(first, QV_ViewControl::kAllLayers, false);
    // The nested control is reached only through its parent, which shows that the walk goes below
    // the root's direct children. Both use Uno.Arrow, which must appear once.
    first->addControl(nested, QV_ViewControl::kAllLayers, false);
    EXPECT_EQ(QV_Cursor::collectCursorNames(editor.root),
              (std::vector<std::string>{"Alpha", "Uno.Arrow", "Uno.Pen"}));
}

}  // namespace CursorTests
