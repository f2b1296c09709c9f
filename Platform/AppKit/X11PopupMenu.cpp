/*
 * Shows a popup menu and its submenus as bare X windows and blocks in its own event loop until an
 * item is chosen or the menu is dismissed. The open windows form a stack: the first level is the
 * main menu, and each further level is the submenu of the row marked as opened in the level before
 * it. The loop takes only the popup's events from the queue and passes them to handle, which moves
 * the highlight, opens and closes levels, or ends the session. The pointer and keyboard are
 * grabbed meanwhile; the session's destructor gives them back, destroys the windows and drops
 * their leftover events.
 */
#include "Platform/AppKit/X11PopupMenu.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/CoreGraphics/CairoContext.h"
#include "Platform/CoreText/Font.h"
#include "Platform/CoreText/Line.h"

namespace Platform::AppKit {

namespace {

using CoreGraphics::CairoContext;
using CoreGraphics::Color;
using CoreGraphics::Point;
using CoreGraphics::Rect;

// The sizes are used directly as window pixels; no scale is applied in this code.
constexpr int kPopupRowHeight = 22;
constexpr int kPopupSeparatorHeight = 9;
constexpr int kPopupPadding = 4;
constexpr int kPopupCheckGutter = 20;  // the check mark's column
constexpr int kPopupArrowGutter = 18;  // the submenu arrow's column
constexpr int kPopupMinWidth = 120;
// Used both as the windows' event mask and for the pointer grab, so the same pointer events arrive
// either way.
constexpr long kPopupPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// A release this soon after opening ends the press that opened the menu; it chooses nothing.
constexpr double kPopupClickGraceSeconds = 0.3;

const Color kPopupBackground{0.97, 0.97, 0.97, 1};
const Color kPopupBorder{0.55, 0.55, 0.55, 1};
const Color kPopupText{0.08, 0.08, 0.08, 1};
const Color kPopupDisabledText{0.6, 0.6, 0.6, 1};
const Color kPopupHighlight{0.22, 0.46, 0.86, 1};
const Color kPopupHighlightText{1, 1, 1, 1};

// Hidden items get no row, so row and item numbers differ: with the second of three items hidden,
// row 1 stands for item 2. The top is measured in pixels from the window's upper edge.
struct PopupRow {
    size_t item = 0;  // index in its menu
    int top = 0;
    int height = 0;
};

// One open menu window. Its position is in root coordinates, which lets hit compare it with an
// event's root point. hot and openedRow are row numbers, not item numbers, and -1 means none.
struct PopupLevel {
    int32_t menu = 0;
    Window window = None;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<PopupRow> rows;
    int hot = -1;          // row under the pointer or chosen by the keys
    int openedRow = -1;    // row whose submenu is the next level
};

class PopupSession {
public:
    PopupSession(Display* display, PopupMenu& menu) : display_(display), menu_(menu) {
        screen_ = DefaultScreen(display);
        root_ = RootWindow(display, screen_);
        font_.font = CoreText::createFontByName("LucidaGrande");
        font_.pixelSize = int(PopupMenu::kFontSize);
    }
    // Covers every way out of run, including a refused grab, when the first window is already on
    // the screen.
    ~PopupSession() { closeAll(); }

    MenuChoice run();

private:
    // Events of the open windows, and those still queued for windows already closed (dropped when read).
    bool isOurs(const XEvent& event) const {
        for (const PopupLevel& level : levels_)
            if (event.xany.window == level.window) return true;
        return std::find(closed_.begin(), closed_.end(), event.xany.window) != closed_.end();
    }
    // Takes the oldest queued event of the popup, leaving every other event queued.
    bool nextOwnEvent(XEvent& event) {
        // XCheckIfEvent calls this while it walks the queue, and such a predicate must not call
        // Xlib itself; isOurs only compares window ids. The lambda captures nothing so that it
        // converts to a C function pointer, and the session travels as the user argument.
        auto ours = [](Display*, XEvent* candidate, XPointer session) -> Bool {
            return reinterpret_cast<PopupSession*>(session)->isOurs(*candidate);
        };
        return XCheckIfEvent(display_, &event, ours, reinterpret_cast<XPointer>(this));
    }
    // The row must be a valid index into the level's rows; callers rule out -1 first.
    const MenuItem& itemOf(const PopupLevel& level, int row) const {
        return menu_.menus[size_t(level.menu)][level.rows[size_t(row)].item];
    }
    bool choosable(const MenuItem& item) const { return !item.separator && item.enabled && item.submenu < 0; }

    void layout(PopupLevel& level);
    // A top level opens at the anchor (the pointer) unless it is only kept on the screen after a new layout.
    void place(PopupLevel& level, int anchorX, int anchorY, const PopupLevel* parent, int parentRow, bool atAnchor);
    bool openLevel(int32_t menu, const PopupLevel* parent, int parentRow, int pointerX, int pointerY);
    void closeFrom(size_t first);
    void closeAll();
    void draw(PopupLevel& level);
    void drawRow(CairoContext& context, const PopupLevel& level, int row);
    void relayoutAll();
    bool grab();
    void setOption(bool held);
    // The level and row at a root point; false when the point is outside every level.
    bool hit(int rootX, int rootY, size_t& levelIndex, int& row) const;
    void hover(int rootX, int rootY);
    void moveHot(int step);
    void handle(const XEvent& event, MenuChoice& choice, bool& done);

    Display* display_;
    // Held by reference: relayoutAll reads the items again, so changes the option observer makes
    // to them show up at once.
    PopupMenu& menu_;
    int screen_ = 0;
    Window root_ = None;
    CoreText::TextFont font_;
    // Main menu first, deepest submenu last. Never empty while the loop runs, which is why hover,
    // moveHot and handle may call back() unchecked.
    std::vector<PopupLevel> levels_;
    std::vector<Window> closed_;
    // The Alt state last told to the option observer.
    bool optionHeld_ = false;
    // Set by the first button press that reaches the popup; from then on releases count without
    // the grace time.
    bool pressSeen_ = false;
    // True only while both the pointer and the keyboard are held.
    bool grabbed_ = false;
    std::chrono::steady_clock::time_point opened_;
};

// Stacks the visible rows from the top: an item, a separator and an item start at 4, 26 and 35 and
// end at 57, so the window is 61 high. A widest row of 100 gives 100 + 20 + 18 + 8 = 146; one of
// 60 gives 106, which is raised to 120.
void PopupSession::layout(PopupLevel& level) {
    level.rows.clear();
    int widest = 0;
    int top = kPopupPadding;
    const std::vector<MenuItem>& items = menu_.menus[size_t(level.menu)];
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.hidden) continue;
        const int height = item.separator ? kPopupSeparatorHeight : kPopupRowHeight;
        level.rows.push_back({i, top, height});
        top += height;
        if (item.separator) continue;
        int width = 0;
        if (auto line = CoreText::Line::create(item.title.c_str(), font_, kPopupText)) width = int(std::ceil(line->width()));
        // Must match the room drawRow gives the icon, or titles would run into the arrow's column.
        if (item.icon) width += int(PopupMenu::kFontSize) + kPopupPadding;
        widest = std::max(widest, width);
    }
    level.width = std::max(kPopupMinWidth, widest + kPopupCheckGutter + kPopupArrowGutter + 2 * kPopupPadding);
    // With no visible row top is still 4, and the sum of 8 is raised to 9.
    level.height = std::max(top + kPopupPadding, 2 * kPopupPadding + 1);
    // The menu may have fewer rows than at the last layout, and an old index past the end would
    // make itemOf read outside the rows.
    if (level.hot >= int(level.rows.size())) level.hot = -1;
}

void PopupSession::place(PopupLevel& level, int anchorX, int anchorY, const PopupLevel* parent, int parentRow,
                         bool atAnchor) {
    const int screenWidth = DisplayWidth(display_, screen_);
    const int screenHeight = DisplayHeight(display_, screen_);
    if (parent) {
        // A submenu overlaps its parent by 2 pixels on the right and flips to the left when it
        // would cross the screen's edge. For a parent at 1700 and both widths 146 on a 1920
        // screen, 1844 + 146 is too far, so x becomes 1700 - 146 + 2 = 1556.
        level.x = parent->x + parent->width - 2;
        if (level.x + level.width > screenWidth) level.x = parent->x - level.width + 2;
        // Taking off the padding puts the submenu's first row level with the parent's row.
        level.y = parent->y + parent->rows[size_t(parentRow)].top - kPopupPadding;
    } else if (atAnchor) {
        level.x = anchorX;
        level.y = anchorY;
        // The positioning item opens under the pointer.
        for (const PopupRow& row : level.rows) {
            const MenuItem& item = menu_.menus[size_t(level.menu)][row.item];
            if (menu_.positioningTag > 0 && item.tag == menu_.positioningTag) {
                level.x = anchorX - kPopupCheckGutter;
                // Puts the middle of the row at the anchor: a row with top 26 and height 22 moves
                // the window up by 37. If several rows carry the tag, the last one wins.
                level.y = anchorY - (row.top + row.height / 2);
            }
        }
    }
    // A menu larger than the screen would give a negative upper bound, and std::clamp needs its
    // bounds in order; such a menu starts at 0.
    level.x = std::clamp(level.x, 0, std::max(0, screenWidth - level.width));
    level.y = std::clamp(level.y, 0, std::max(0, screenHeight - level.height));
}

// The parent usually points into levels_, so it is used only before the push_back, which may move
// the elements. Callers must index levels_ afresh afterwards and set the parent's openedRow
// themselves.
bool PopupSession::openLevel(int32_t menu, const PopupLevel* parent, int parentRow, int pointerX, int pointerY) {
    if (menu < 0 || size_t(menu) >= menu_.menus.size()) return false;
    PopupLevel level;
    level.menu = menu;
    layout(level);
    place(level, pointerX, pointerY, parent, parentRow, true);

    XSetWindowAttributes attributes{};
    // Keeps the window manager from framing, moving or focusing the window, which is why the keys
    // have to come through a keyboard grab.
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixel = WhitePixel(display_, screen_);
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | kPopupPointerMask;
    level.window = XCreateWindow(display_, root_, level.x, level.y, unsigned(level.width), unsigned(level.height), 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &attributes);
    if (level.window == None) return false;
    // Nothing is drawn here; the Expose event that follows the mapping makes handle draw the
    // level.
    XMapRaised(display_, level.window);
    levels_.push_back(std::move(level));
    return true;
}

void PopupSession::closeFrom(size_t first) {
    while (levels_.size() > first) {
        XDestroyWindow(display_, levels_.back().window);
        // Events for this window may still be queued; its id is kept so that isOurs goes on
        // claiming them.
        closed_.push_back(levels_.back().window);
        levels_.pop_back();
    }
    // The last level has no submenu open. hover relies on this to decide whether it may open one.
    if (!levels_.empty()) levels_.back().openedRow = -1;
}

void PopupSession::closeAll() {
    if (grabbed_) {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        grabbed_ = false;
    }
    closeFrom(0);
    // Waits until the server has carried out the destruction, so that every event it caused is in
    // the queue before the loop below empties it. Without this, late ones could arrive after the
    // menu is gone.
    XSync(display_, False);
    // Nothing of the popup may reach the editor's event handler after the menu.
    XEvent event;
    while (nextOwnEvent(event)) {
    }
}

void PopupSession::drawRow(CairoContext& context, const PopupLevel& level, int row) {
    const PopupRow& span = level.rows[size_t(row)];
    const MenuItem& item = itemOf(level, row);
    const double height = level.height;
    // The drawing layer's y axis points up.
    auto box = [height](double x, double top, double w, double h) { return Rect{{x, height - top - h}, {w, h}}; };
    if (item.separator) {
        context.setFillColor(kPopupBorder);
        context.fillRect(box(kPopupPadding, span.top + span.height / 2, level.width - 2 * kPopupPadding, 1));
        return;
    }
    // The pointer can make a disabled row hot, but such a row is not highlighted.
    const bool hot = row == level.hot && item.enabled;
    if (hot) {
        context.setFillColor(kPopupHighlight);
        context.fillRect(box(1, span.top, level.width - 2, span.height));
    }
    const Color ink = !item.enabled ? kPopupDisabledText : hot ? kPopupHighlightText : kPopupText;
    const double middle = span.top + span.height / 2.0;
    if (item.checked) {
        context.setStrokeColor(ink);
        context.setLineWidth(1.6);
        context.beginPath();
        context.moveTo({7, height - middle});
        context.addLineTo({10, height - middle - 3.5});
        context.addLineTo({15, height - middle + 4});
        context.strokePath();
    }
    double x = kPopupCheckGutter + kPopupPadding;
    if (item.icon) {
        const double side = PopupMenu::kFontSize;
        context.drawImage(box(x, middle - side / 2, side, side), item.icon->bitmap());
        x += side + kPopupPadding;
    }
    if (auto line = CoreText::Line::create(item.title.c_str(), font_, ink)) {
        // Centres the text's full height on the row: with ascent 10, descent 4 and middle 15 the
        // baseline is 18, so the text spans 8 to 22.
        const double baseline = middle + (line->ascent() - line->descent()) / 2.0;
        context.showLine(*line, {x, height - baseline});
    }
    if (item.submenu >= 0) {
        const double tip = level.width - kPopupPadding - 4;
        context.setFillColor(ink);
        context.beginPath();
        context.moveTo({tip - 5, height - middle + 4});
        context.addLineTo({tip, height - middle});
        context.addLineTo({tip - 5, height - middle - 4});
        context.closeSubpath();
        context.fillPath();
    }
}

// Paints the whole level off the screen and copies it over in one step, so no half-drawn state
// shows. The border is a full rectangle with the background laid over it one pixel further in.
void PopupSession::draw(PopupLevel& level) {
    std::unique_ptr<CairoContext> context = CairoContext::createOffscreen(level.width, level.height);
    if (!context) return;
    context->setFillColor(kPopupBorder);
    context->fillRect({{0, 0}, {double(level.width), double(level.height)}});
    context->setFillColor(kPopupBackground);
    context->fillRect({{1, 1}, {double(level.width - 2), double(level.height - 2)}});
    for (int row = 0; row < int(level.rows.size()); ++row) drawRow(*context, level, row);

    // cairo's ARGB32 words are what a 24- or 32-bit TrueColor visual takes on this byte order.
    cairo_surface_t* surface = context->surface();
    // Finishes cairo's pending drawing before the pixels are read behind its back.
    cairo_surface_flush(surface);
    Visual* visual = DefaultVisual(display_, screen_);
    const int depth = DefaultDepth(display_, screen_);
    // The image only wraps cairo's memory, so the context must live until XPutImage has read it;
    // the stride tells Xlib how long cairo's rows are.
    XImage* image = XCreateImage(display_, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(cairo_image_surface_get_data(surface)),
                                 unsigned(level.width), unsigned(level.height), 32,
                                 cairo_image_surface_get_stride(surface));
    if (!image) return;
    GC gc = XCreateGC(display_, level.window, 0, nullptr);
    XPutImage(display_, level.window, gc, image, 0, 0, 0, 0, unsigned(level.width), unsigned(level.height));
    XFreeGC(display_, gc);
    // XDestroyImage would otherwise free the data too, and the surface would free it a second
    // time.
    image->data = nullptr;  // the pixels belong to cairo
    XDestroyImage(image);
}

// Lays out every open level again after the items may have changed. Levels are handled from the
// first down, so each submenu is placed by its parent's new position and rows.
void PopupSession::relayoutAll() {
    for (size_t i = 0; i < levels_.size(); ++i) {
        PopupLevel& level = levels_[i];
        // Remembered by item, as row numbers shift when items are hidden or shown, and read before
        // layout clears the rows.
        const int openedItem = level.openedRow >= 0 ? int(level.rows[size_t(level.openedRow)].item) : -1;
        layout(level);
        // The row of the open submenu may have moved; a hidden one closes the levels after it.
        level.openedRow = -1;
        for (int row = 0; row < int(level.rows.size()); ++row)
            if (int(level.rows[size_t(row)].item) == openedItem) level.openedRow = row;
        if (i + 1 < levels_.size() && level.openedRow < 0) {
            // Only later elements are removed, so the reference to this level stays valid, and the
            // loop ends after it. Beyond this point a level with a successor has a valid
            // openedRow, which the next round uses to place the successor.
            closeFrom(i + 1);
        }
        place(level, level.x, level.y, i > 0 ? &levels_[i - 1] : nullptr, i > 0 ? levels_[i - 1].openedRow : -1,
              false);
        XMoveResizeWindow(display_, level.window, level.x, level.y, unsigned(level.width), unsigned(level.height));
        draw(level);
    }
}

void PopupSession::setOption(bool held) {
    // Called for every pointer and key event, so an unchanged state must cost nothing. On a change
    // the observer runs before the new layout, which then picks up what it altered.
    if (held == optionHeld_) return;
    optionHeld_ = held;
    if (menu_.optionObserver) menu_.optionObserver(held);
    relayoutAll();
}

bool PopupSession::grab() {
    // The window must be viewable before it can take the grabs; another client's grab may still be ending.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Makes the server handle the mapping of the window before it sees the grab request.
        XSync(display_, False);
        // With owner events on, an event over a submenu is reported to that submenu's own window,
        // while one over another program's window goes to the first level.
        const int pointer = XGrabPointer(display_, levels_.front().window, True, kPopupPointerMask, GrabModeAsync,
                                         GrabModeAsync, None, None, CurrentTime);
        if (pointer == GrabSuccess) {
            if (XGrabKeyboard(display_, levels_.front().window, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                GrabSuccess) {
                grabbed_ = true;
                return true;
            }
            // Holding the pointer alone is no use, so it is given back before the next try. The 50
            // tries sleep 10 ms each, about half a second in all.
            XUngrabPointer(display_, CurrentTime);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool PopupSession::hit(int rootX, int rootY, size_t& levelIndex, int& row) const {
    // Deepest level first: where a submenu overlaps its parent, the submenu gets the point. A
    // point in the padding counts as a hit with row -1.
    for (size_t i = levels_.size(); i-- > 0;) {
        const PopupLevel& level = levels_[i];
        const int x = rootX - level.x;
        const int y = rootY - level.y;
        if (x < 0 || y < 0 || x >= level.width || y >= level.height) continue;
        levelIndex = i;
        row = -1;
        for (int r = 0; r < int(level.rows.size()); ++r)
            if (y >= level.rows[size_t(r)].top && y < level.rows[size_t(r)].top + level.rows[size_t(r)].height) row = r;
        return true;
    }
    return false;
}

void PopupSession::hover(int rootX, int rootY) {
    size_t index = 0;
    int row = -1;
    if (!hit(rootX, rootY, index, row)) {
        // Only the deepest level loses its highlight; the levels before it keep showing the path
        // to the open submenu.
        PopupLevel& last = levels_.back();
        if (last.hot >= 0) {
            last.hot = -1;
            draw(last);
        }
        return;
    }
    PopupLevel& level = levels_[index];
    if (row >= 0 && itemOf(level, row).separator) row = -1;
    // Nothing to do when the row stays the same, unless it has a submenu that is not open yet.
    // That happens when the arrow keys made the row hot, since moveHot opens nothing.
    if (row == level.hot && (row < 0 || row == level.openedRow || itemOf(level, row).submenu < 0)) return;
    level.hot = row;
    if (index + 1 < levels_.size() && row != level.openedRow) closeFrom(index + 1);
    draw(levels_[index]);
    if (row >= 0 && levels_[index].openedRow < 0) {
        const MenuItem& item = itemOf(levels_[index], row);
        // openLevel may move the elements of levels_, so the level is indexed again here instead
        // of using the reference. The item lies in the menu and is not affected.
        if (item.submenu >= 0 && item.enabled && openLevel(item.submenu, &levels_[index], row, 0, 0))
            levels_[index].openedRow = row;
    }
}

void PopupSession::moveHot(int step) {
    PopupLevel& level = levels_.back();
    const int count = int(level.rows.size());
    for (int tries = 0, row = level.hot; tries < count; ++tries) {
        // Wraps around: with 3 rows, down from row 2 gives (2 + 1 + 3) % 3 = 0 and up from row 0
        // gives 2. With no hot row it starts at the first or last one. The count of tries ends the
        // search when every row is disabled, leaving hot as it was.
        row = row < 0 ? (step > 0 ? 0 : count - 1) : (row + step + count) % count;
        const MenuItem& item = itemOf(level, row);
        if (!item.separator && item.enabled) {
            level.hot = row;
            break;
        }
    }
    draw(level);
}

void PopupSession::handle(const XEvent& event, MenuChoice& choice, bool& done) {
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
    switch (event.type) {
        case Expose:
            // Expose events come in series and count tells how many follow; as draw repaints the
            // whole level, the last is enough.
            if (event.xexpose.count == 0)
                for (PopupLevel& level : levels_)
                    if (level.window == event.xexpose.window) draw(level);
            break;
        case MotionNotify:
            // Comes before the hit test here and in the button cases, since a changed Alt state
            // can move rows and close levels.
            setOption((event.xmotion.state & Mod1Mask) != 0);
            hover(event.xmotion.x_root, event.xmotion.y_root);
            break;
        case ButtonPress: {
            setOption((event.xbutton.state & Mod1Mask) != 0);
            pressSeen_ = true;
            size_t index = 0;
            int row = -1;
            // A press inside chooses nothing yet; the release does. A press outside ends the menu
            // with the default choice.
            if (!hit(event.xbutton.x_root, event.xbutton.y_root, index, row)) done = true;
            break;
        }
        case ButtonRelease: {
            setOption((event.xbutton.state & Mod1Mask) != 0);
            size_t index = 0;
            int row = -1;
            // A release 0.1 s after opening is skipped, one after 0.8 s chooses the row under it,
            // which allows press, drag and release. A full click within the grace time counts too,
            // because its press was seen.
            if (!pressSeen_ && elapsed < kPopupClickGraceSeconds) break;
            if (hit(event.xbutton.x_root, event.xbutton.y_root, index, row) && row >= 0) {
                const MenuItem& item = itemOf(levels_[index], row);
                if (choosable(item)) {
                    choice.tag = item.tag;
                    done = true;
                }
            }
            break;
        }
        case KeyPress:
        case KeyRelease: {
            XKeyEvent key = event.xkey;
            // Index 0 asks for the keysym without Shift, so held modifiers do not change which key
            // is recognised.
            const KeySym symbol = XLookupKeysym(&key, 0);
            const bool altKey = symbol == XK_Alt_L || symbol == XK_Alt_R || symbol == XK_Meta_L || symbol == XK_Meta_R;
            // The state is the one before this key: an Alt key changes it itself.
            setOption(altKey ? event.type == KeyPress : (key.state & Mod1Mask) != 0);
            if (event.type != KeyPress) break;
            // Fetched only after setOption, which may have closed the deepest level.
            PopupLevel& level = levels_.back();
            switch (symbol) {
                case XK_Escape: done = true; break;
                case XK_Up: moveHot(-1); break;
                case XK_Down: moveHot(1); break;
                case XK_Left:
                    if (levels_.size() > 1) {
                        closeFrom(levels_.size() - 1);
                        draw(levels_.back());
                    }
                    break;
                case XK_Right:
                case XK_Return:
                case XK_KP_Enter: {
                    if (level.hot < 0) break;
                    const MenuItem& item = itemOf(level, level.hot);
                    if (item.submenu >= 0 && item.enabled) {
                        // Copied out because openLevel may leave the level reference dangling; the
                        // parent is then found as the last but one. moveHot works on the new
                        // level, whose hot row is still -1, and so picks its first enabled row.
                        const int row = level.hot;
                        if (openLevel(item.submenu, &levels_.back(), row, 0, 0)) {
                            levels_[levels_.size() - 2].openedRow = row;
                            moveHot(1);
                        }
                    } else if (symbol != XK_Right && choosable(item)) {
                        choice.tag = item.tag;
                        done = true;
                    }
                    break;
                }
                default: break;
            }
            break;
        }
        default: break;
    }
}

MenuChoice PopupSession::run() {
    if (menu_.menus.empty()) return {0, "empty menu", {}};
    Window rootReturn = None, childReturn = None;
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root_, &rootReturn, &childReturn, &pointerX, &pointerY, &windowX, &windowY, &mask);
    optionHeld_ = false;
    // Observer and session start from the same state. If Alt is already held, the setOption call
    // below sees a change and reports it.
    if (menu_.optionObserver) menu_.optionObserver(false);
    if (!openLevel(0, nullptr, -1, pointerX, pointerY)) return {0, "popup window could not be made", {}};
    if (!grab()) return {0, "pointer or keyboard grab refused", {}};
    // Taken after the grab, so time spent waiting for it counts neither towards the click grace
    // nor towards the longest open time.
    opened_ = std::chrono::steady_clock::now();
    draw(levels_.front());
    setOption((mask & Mod1Mask) != 0);

    MenuChoice choice;
    bool done = false;
    const int descriptor = ConnectionNumber(display_);
    while (!done) {
        XEvent event;
        while (!done && nextOwnEvent(event)) handle(event, choice, done);
        if (done) break;
        const auto open = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
        if (open > X11PopupPresenter::kLongestOpenSeconds) return {0, "menu open too long", {}};
        // Drawing requests may still sit in Xlib's buffer and would not reach the screen during
        // the wait.
        XFlush(display_);
        pollfd wait{descriptor, POLLIN, 0};
        // Events of the editor's own windows stay queued, so the wait is short rather than until the next byte.
        poll(&wait, 1, 20);
        if (XEventsQueued(display_, QueuedAfterReading) < 0) break;
    }
    return choice;
}

}  // namespace

MenuChoice X11PopupPresenter::popUp(PopupMenu& menu) {
    if (!display_) return {0, "no display", {}};
    // The destructor runs before the caller gets the choice, so by then the windows are destroyed
    // and the grabs released.
    PopupSession session(display_, menu);
    return session.run();
}

}  // namespace Platform::AppKit
