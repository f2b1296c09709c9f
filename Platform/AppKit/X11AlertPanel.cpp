/*
 * Shows an alert as a child window and runs its own event loop until a button is chosen or the
 * time runs out. present builds a session on the stack; run lays the alert out, opens the window,
 * then alternates between handling the alert's queued events and short waits on the connection.
 * layout must come before open and draw, since both use the sizes and button boxes it computes.
 * The destructor closes the window, so each way out of run releases the keyboard and clears
 * leftover events.
 */
#include "Platform/AppKit/X11AlertPanel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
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
using CoreGraphics::Rect;

// Sizes are in pixels. Wrapped text gets 380 - 2 * 16 - 6 = 342 of them.
constexpr int kAlertPadding = 16;
constexpr int kAlertStripe = 6;
constexpr int kAlertWidth = 380;
constexpr int kAlertLineHeight = 18;
constexpr int kAlertButtonHeight = 26;
constexpr int kAlertButtonGap = 8;
constexpr int kAlertButtonMinWidth = 80;
constexpr double kAlertFontSize = 13.0;

const Color kAlertBackground{0.96, 0.96, 0.96, 1};
const Color kAlertBorder{0.45, 0.45, 0.45, 1};
const Color kAlertText{0.08, 0.08, 0.08, 1};
const Color kAlertButtonFace{1, 1, 1, 1};
const Color kAlertDefaultFace{0.22, 0.46, 0.86, 1};
const Color kAlertDefaultText{1, 1, 1, 1};
const Color kAlertCritical{0.80, 0.16, 0.12, 1};
const Color kAlertWarning{0.93, 0.62, 0.10, 1};
const Color kAlertInformational{0.22, 0.46, 0.86, 1};

// The top left corner in the alert's own coordinates, y pointing down; the height is
// kAlertButtonHeight for each box.
struct AlertButtonBox {
    int x = 0, y = 0, width = 0;
};

// One alert from opening to closing. It keeps a reference to the request, which must outlive the
// session.
class AlertSession {
public:
    AlertSession(Display* display, Window parent, const AlertPanelRequest& request)
        : display_(display), parent_(parent), request_(request) {
        font_.font = CoreText::createFontByName("LucidaGrande");
        font_.pixelSize = int(kAlertFontSize);
        bold_.font = CoreText::createFontByName("sans-serif:bold");
        bold_.pixelSize = int(kAlertFontSize);
    }
    ~AlertSession() { close(); }

    AlertPanelAnswer run();

private:
    // Text that yields no line counts as zero wide, so wrapping and button sizing go on without
    // it.
    double widthOf(const std::string& text, const CoreText::TextFont& font) const {
        auto line = CoreText::Line::create(text.c_str(), font, kAlertText);
        return line ? line->width() : 0.0;
    }
    // The text broken at blanks (and at its own line ends) into lines no wider than the width.
    std::vector<std::string> wrap(const std::string& text, const CoreText::TextFont& font, double width) const;
    void layout();
    bool open();
    void close();
    void draw();
    void drawText(CairoContext& context, const std::string& text, const CoreText::TextFont& font, const Color& ink,
                  double x, double top);
    bool isOurs(const XEvent& event) const { return event.xany.window == window_; }
    // Takes the first event of the alert's window out of the queue without blocking; events of
    // other windows keep their place and order. Xlib calls the predicate while it walks the queue,
    // so the predicate must not call Xlib itself.
    bool nextOwnEvent(XEvent& event) {
        auto ours = [](Display*, XEvent* candidate, XPointer session) -> Bool {
            return reinterpret_cast<AlertSession*>(session)->isOurs(*candidate);
        };
        return XCheckIfEvent(display_, &event, ours, reinterpret_cast<XPointer>(this));
    }
    int buttonAt(int x, int y) const;
    void handle(const XEvent& event, AlertPanelAnswer& answer, bool& done);

    Display* display_;
    Window parent_;
    const AlertPanelRequest& request_;
    CoreText::TextFont font_;
    CoreText::TextFont bold_;
    std::vector<std::string> titleLines_;
    std::vector<std::string> messageLines_;
    std::vector<AlertButtonBox> buttons_;
    Window window_ = None;
    int x_ = 0, y_ = 0, width_ = kAlertWidth, height_ = 0;
    // The button the mouse went down on, -1 while none is held.
    int pressed_ = -1;
    // Whether the keyboard grab succeeded, so that close only releases a grab that was obtained.
    bool grabbed_ = false;
};

// Fills each line greedily. A single word wider than the width is not broken but gets a line of
// its own.
std::vector<std::string> AlertSession::wrap(const std::string& text, const CoreText::TextFont& font,
                                            double width) const {
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end of the text: an empty text gives one empty line, and "a\n"
    // gives "a" and an empty line. After the last paragraph start is size + 1, which ends the
    // loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t word = 0;
        while (word < paragraph.size()) {
            size_t next = paragraph.find(' ', word);
            if (next == std::string::npos) next = paragraph.size();
            const std::string piece = paragraph.substr(word, next - word);
            const std::string candidate = line.empty() ? piece : line + " " + piece;
            // Without the test for an empty line, a too wide first word would push an empty line
            // before itself.
            if (!line.empty() && widthOf(candidate, font) > width) {
                lines.push_back(line);
                line = piece;
            } else {
                line = candidate;
            }
            word = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Computes positions from the top down. One title line and one message line give 16 + 18 + 9 + 18
// + 16 = 77 for the top of the buttons and 77 + 26 + 16 = 119 for the height. draw repeats the
// same steps for the text, so the two must change together.
void AlertSession::layout() {
    const double textWidth = kAlertWidth - 2 * kAlertPadding - kAlertStripe;
    titleLines_ = wrap(request_.title, bold_, textWidth);
    messageLines_ = request_.message.empty() ? std::vector<std::string>{} : wrap(request_.message, font_, textWidth);
    int top = kAlertPadding + int(titleLines_.size()) * kAlertLineHeight;
    if (!messageLines_.empty()) top += kAlertLineHeight / 2 + int(messageLines_.size()) * kAlertLineHeight;
    top += kAlertPadding;
    // Buttons right to left from the right edge, the first button rightmost, as the user expects the default.
    buttons_.assign(request_.buttons.size(), {});
    // Two buttons of the minimum width land at x = 364 - 80 = 284 and, after the gap, at 276 - 80
    // = 196.
    int right = kAlertWidth - kAlertPadding;
    for (size_t i = 0; i < request_.buttons.size(); ++i) {
        const int width = std::max(kAlertButtonMinWidth, int(widthOf(request_.buttons[i], font_)) + 2 * kAlertPadding);
        buttons_[i] = {right - width, top, width};
        right -= width + kAlertButtonGap;
    }
    // Buttons that do not fit start a wider alert.
    width_ = kAlertWidth + std::max(0, kAlertPadding - right);
    // The boxes were placed from the narrow right edge and move with it. Four buttons of width 100
    // leave right at 364 - 4 * 108 = -68, so the alert grows by 84 to 464 and the last button
    // moves from -60 to 24. The text keeps its wrapping for the normal width.
    if (width_ != kAlertWidth)
        for (AlertButtonBox& box : buttons_) box.x += width_ - kAlertWidth;
    height_ = top + kAlertButtonHeight + kAlertPadding;
}

// False means there is no window to run the loop on. The position is relative to the parent and
// held at 0 or above when the alert is larger than the parent.
bool AlertSession::open() {
    XWindowAttributes parent{};
    if (!XGetWindowAttributes(display_, parent_, &parent)) return false;
    x_ = std::max(0, (parent.width - width_) / 2);
    y_ = std::max(0, (parent.height - height_) / 2);
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask;
    window_ = XCreateWindow(display_, parent_, x_, y_, unsigned(width_), unsigned(height_), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWEventMask, &attributes);
    if (window_ == None) return false;
    XMapRaised(display_, window_);
    // The window must be viewable before it can take the keyboard; another client's grab may still be ending.
    for (int attempt = 0; attempt < 50 && !grabbed_; ++attempt) {
        // The round trip makes the server handle the map request before the grab is tried.
        XSync(display_, False);
        grabbed_ = XGrabKeyboard(display_, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!grabbed_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Fifty tries with 10 ms pauses take about half a second. If the grab still fails the alert
    // stays open anyway and can be answered with the mouse.
    return true;
}

// Does nothing without a window, so the destructor may call it after a failed open.
void AlertSession::close() {
    if (window_ == None) return;
    if (grabbed_) XUngrabKeyboard(display_, CurrentTime);
    grabbed_ = false;
    XDestroyWindow(display_, window_);
    // Once the server has answered, whatever it sent for the window is in the local queue, and the
    // loop below can remove it all. window_ must keep its value until then, because nextOwnEvent
    // compares against it.
    XSync(display_, False);
    // Nothing of the alert may reach the editor's event handler afterwards.
    XEvent event;
    while (nextOwnEvent(event)) {
    }
    window_ = None;
}

void AlertSession::drawText(CairoContext& context, const std::string& text, const CoreText::TextFont& font,
                            const Color& ink, double x, double top) {
    if (auto line = CoreText::Line::create(text.c_str(), font, ink)) {
        // Centres the text in its line box. With an ascent of 12 and a descent of 3 the baseline
        // lies 9 + 4.5 = 13.5 below the top, leaving 1.5 free above and below.
        const double baseline = top + kAlertLineHeight / 2.0 + (line->ascent() - line->descent()) / 2.0;
        context.showLine(*line, {x, height_ - baseline});
    }
}

// Paints the whole alert into an offscreen image and copies it to the window in one request, so
// half drawn states do not show. It draws from the current state, so it can be called again at
// will after layout and open.
void AlertSession::draw() {
    std::unique_ptr<CairoContext> context = CairoContext::createOffscreen(width_, height_);
    if (!context) return;
    const double h = height_;
    // The drawing layer's y axis points up.
    auto box = [h](double x, double top, double w, double height) { return Rect{{x, h - top - height}, {w, height}}; };
    // The border is what remains of a full rectangle after a second one, a pixel smaller on each
    // side, is painted over it. The buttons are made the same way.
    context->setFillColor(kAlertBorder);
    context->fillRect(box(0, 0, width_, height_));
    context->setFillColor(kAlertBackground);
    context->fillRect(box(1, 1, width_ - 2, height_ - 2));
    // Styles other than 4 and 3 get the informational colour.
    context->setFillColor(request_.style == 4 ? kAlertCritical : request_.style == 3 ? kAlertWarning : kAlertInformational);
    context->fillRect(box(1, 1, kAlertStripe, height_ - 2));

    const double left = kAlertPadding + kAlertStripe;
    double top = kAlertPadding;
    for (const std::string& line : titleLines_) {
        drawText(*context, line, bold_, kAlertText, left, top);
        top += kAlertLineHeight;
    }
    // The same half line that layout adds before the message. Without a message it has no effect,
    // as the buttons have positions of their own.
    top += kAlertLineHeight / 2;
    for (const std::string& line : messageLines_) {
        drawText(*context, line, font_, kAlertText, left, top);
        top += kAlertLineHeight;
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const AlertButtonBox& button = buttons_[i];
        const bool isDefault = i == 0;
        context->setFillColor(kAlertBorder);
        context->fillRect(box(button.x, button.y, button.width, kAlertButtonHeight));
        // A held button is filled with its border colour; this goes before the default button's
        // own colour.
        context->setFillColor(int(i) == pressed_ ? kAlertBorder : isDefault ? kAlertDefaultFace : kAlertButtonFace);
        context->fillRect(box(button.x + 1, button.y + 1, button.width - 2, kAlertButtonHeight - 2));
        const Color ink = isDefault ? kAlertDefaultText : kAlertText;
        const double textWidth = widthOf(request_.buttons[i], font_);
        drawText(*context, request_.buttons[i], font_, ink, button.x + (button.width - textWidth) / 2.0,
                 button.y + (kAlertButtonHeight - kAlertLineHeight) / 2.0);
    }

    cairo_surface_t* surface = context->surface();
    // Pending drawing must reach the image memory before Xlib reads the pixels from it.
    cairo_surface_flush(surface);
    const int screen = DefaultScreen(display_);
    // Wraps cairo's pixels without copying them. The rows are as far apart as cairo's stride says,
    // which may be more than the width needs.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                 ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(surface)),
                                 unsigned(width_), unsigned(height_), 32, cairo_image_surface_get_stride(surface));
    if (!image) return;
    GC gc = XCreateGC(display_, window_, 0, nullptr);
    XPutImage(display_, window_, gc, image, 0, 0, 0, 0, unsigned(width_), unsigned(height_));
    XFreeGC(display_, gc);
    // XDestroyImage frees the data along with the structure, so the pointer is taken out first.
    image->data = nullptr;  // the pixels belong to cairo
    XDestroyImage(image);
}

// The right and bottom edges are exclusive. The gaps between buttons and the rest of the alert
// give -1.
int AlertSession::buttonAt(int x, int y) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const AlertButtonBox& button = buttons_[i];
        if (x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + kAlertButtonHeight)
            return int(i);
    }
    return -1;
}

void AlertSession::handle(const XEvent& event, AlertPanelAnswer& answer, bool& done) {
    switch (event.type) {
        case Expose:
            // A count above zero says that more expose events follow. Since draw paints
            // everything, one call at the last of them is enough.
            if (event.xexpose.count == 0) draw();
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                pressed_ = buttonAt(event.xbutton.x, event.xbutton.y);
                draw();
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1) {
                const int button = buttonAt(event.xbutton.x, event.xbutton.y);
                // A click counts only when the button is released where it was pressed. Moving off
                // before the release cancels it, and a press outside the buttons leaves -1, which
                // the first test rules out.
                if (button >= 0 && button == pressed_) {
                    answer = {size_t(button), true};
                    done = true;
                }
                pressed_ = -1;
                // pressed_ is already reset, so the button is painted as released. A finished
                // alert is about to close and needs no drawing.
                if (!done) draw();
            }
            break;
        case KeyPress: {
            // XLookupKeysym wants a pointer to a mutable event, hence the copy. Index 0 is the
            // key's symbol without modifiers.
            XKeyEvent key = event.xkey;
            const KeySym symbol = XLookupKeysym(&key, 0);
            if (symbol == XK_Return || symbol == XK_KP_Enter) {
                answer = {0, true};
                done = true;
            } else if (symbol == XK_Escape && request_.escapeButton >= 0 &&
                       size_t(request_.escapeButton) < request_.buttons.size()) {
                // Reached only when the request names an existing button; otherwise Escape does
                // nothing and the alert stays open.
                answer = {size_t(request_.escapeButton), true};
                done = true;
            }
            break;
        }
        default: break;
    }
}

// Returns the default answer when there are no buttons, when the window cannot be opened and when
// the time runs out.
AlertPanelAnswer AlertSession::run() {
    if (request_.buttons.empty()) return {};
    layout();
    if (!open()) return {};
    draw();
    AlertPanelAnswer answer;
    bool done = false;
    // The steady clock keeps the limit right when the system time is changed while the alert is
    // open.
    const auto opened = std::chrono::steady_clock::now();
    const int descriptor = ConnectionNumber(display_);
    while (!done) {
        XEvent event;
        while (!done && nextOwnEvent(event)) handle(event, answer, done);
        if (done) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count() >
            X11AlertPresenter::kLongestOpenSeconds)
            break;
        // poll knows nothing of Xlib's output buffer, so drawing requests still in it are sent
        // before the wait.
        XFlush(display_);
        pollfd wait{descriptor, POLLIN, 0};
        // Events of the editor's own windows stay queued, so the wait is short rather than until the next byte.
        poll(&wait, 1, 20);
        if (XEventsQueued(display_, QueuedAfterReading) < 0) break;
    }
    return answer;
}

}  // namespace

// The session is destroyed before the caller gets the answer, so the window and the grab are gone
// by then.
AlertPanelAnswer X11AlertPresenter::present(const AlertPanelRequest& request) {
    if (!display_ || parent_ == 0) return {};
    AlertSession session(display_, Window(parent_), request);
    return session.run();
}

}  // namespace Platform::AppKit
