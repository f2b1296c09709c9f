/*
 * Draws a title strip and keeps the header's height in step with its collapsed flag and its
 * content child. A click on the triangle or a call to setCollapsed flips the flag, asks the
 * enclosing layout for a pass and tells the listener. The pass runs layout, which lets the content
 * settle first and then has updateHeight write bounds_.h; draw calls updateHeight again before it
 * copies the bounds. The title lives in text, while displayText holds the shortened form that draw
 * makes and the text setters empty.
 */
#include "QV_View/Controls/Panes/QV_View_Header.h"

#include <cmath>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
const QV_ViewControl::SlotName kHeaderColours[] = {"Background", "Background disabled", "Text",
                                                   "Text disabled", "Triangle", "Line"};
const QV_ViewControl::SlotName kHeaderGraphics[] = {"Background", "Background disabled", "Triangle enflated",
                                                    "Triangle deflated"};
const QV_View_Property::NameCell kHeaderTruncationNames[] = {"none", "left", ""};
const QV_View_Property::NameCell kHeaderRenderStyleNames[] = {"none", "undeline", ""};
// The position in the list is the stored value: 1 puts the triangle at the left end and 2 at the
// right, as triangleSquare reads it.
const QV_View_Property::NameCell kHeaderTrianglePositionNames[] = {"none", "left", "right", ""};
// These values index the two slot tables above, so the order must stay the same in both, and the
// constructor's counts of 6 and 4 must follow the tables.
enum HeaderColour { kHeaderBackground, kHeaderBackgroundDisabled, kHeaderText, kHeaderTextDisabled, kHeaderTriangle, kHeaderLine };
enum HeaderGraphic { kHeaderBackgroundGraphic, kHeaderBackgroundDisabledGraphic, kHeaderTriangleEnflated, kHeaderTriangleDeflated };
}  // namespace

QV_ViewControl* QV_View_Header::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Header(host, bounds);
}

QV_View_Header::QV_View_Header(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("Header");
    initControl(0, 0, nullptr, 0, nullptr, 6, kHeaderColours, 4, kHeaderGraphics, false);
    // Replaces a text colour that is already set. With the slot empty nothing is stored, and draw
    // falls back to its fixed colour.
    if (getColour(kHeaderText)) setColour(controlHost().drawingResources().findColour("black"), kHeaderText);
}

void QV_View_Header::forgetDelegate(const QV_ControlDelegateBase* gone) {
    // One object may serve in several roles, so each of the three pointers is tested.
    QV_clearDelegateIf(enflateListener, gone);
    QV_clearDelegateIf(menuDelegate, gone);
    QV_clearDelegateIf(keyDelegate, gone);
}

// Null when there is no parent or the parent is not a layout container, so callers test the
// result.
QV_Layout::Base* QV_View_Header::parentLayout() const { return dynamic_cast<QV_Layout::Base*>(getParentControl()); }

void QV_View_Header::setCollapsed(bool value) {
    // Setting the present value again stops here, so the listener hears of real changes only. The
    // flag is stored before the calls below, which lets both see the new state.
    if (value == collapsed) return;
    collapsed = value;
    if (QV_Layout::Base* layout = parentLayout()) layout->setNeedsLayout();
    if (enflateListener) enflateListener->enflateChanged(this);
}

void QV_View_Header::setText(const std::string& title) {
    // Emptying the shortened form makes the next draw shorten the new title instead of showing the
    // old one.
    displayText.clear();
    text = title;
    redraw();
}

void QV_View_Header::clearText() {
    displayText.clear();
    text.clear();
    redraw();
}

// Derives the height from the strip and the content: with a strip of 16 and content 100 high, the
// header is 116 expanded and 16 collapsed. The content keeps its own height and takes the header's
// left edge and width.
void QV_View_Header::updateHeight() {
    QV_ViewControl* content = getFirstChildControl();
    if (collapsed || !content) {
        // Without content an expanded header is its strip alone.
        bounds_.h = titleHeight;
        return;
    }
    const QV_Rect& area = content->getBounds();
    const float top = bounds_.y + titleHeight;
    // The content is touched only when its place or width is off. As draw comes through here too,
    // an unconditional move would request a new layout on each drawing.
    if (area.x != bounds_.x || area.w != bounds_.w || area.y != top) {
        QV_Layout::moveControlTo(content, bounds_.x, top);
        QV_Layout::setControlSize(content, bounds_.w, content->getBounds().h);
        if (auto* layout = dynamic_cast<QV_Layout::Base*>(content)) layout->setNeedsLayout();
    }
    bounds_.h = titleHeight + content->getBounds().h;
}

bool QV_View_Header::layout(QV_Context* context, const QV_Rect* clip) {
    // The inner pass may change the content's height, which updateHeight then adds to the strip;
    // the other way round the header would take the old height.
    if (auto* inner = dynamic_cast<QV_Layout::ILayouter*>(getFirstChildControl())) inner->layout(context, clip);
    updateHeight();
    return true;
}

void QV_View_Header::relocate() {
    QV_ViewControl* content = getFirstChildControl();
    if (!content) return;
    QV_Layout::moveControlTo(content, bounds_.x, bounds_.y + titleHeight);
    // Content that lays out children of its own must place them again after it has moved.
    if (auto* inner = dynamic_cast<QV_Layout::ILayouter*>(content)) inner->relocate();
}

// The square is as wide as the strip is high. For a header at x 10, 200 wide with a strip of 16,
// position 2 gives a square from 194 to 210. When the result is false, the output is left
// untouched.
bool QV_View_Header::triangleSquare(QV_Rect* square) const {
    if (trianglePosition == 1) *square = {bounds_.x, bounds_.y, titleHeight, titleHeight};
    else if (trianglePosition == 2) *square = {bounds_.x + bounds_.w - titleHeight, bounds_.y, titleHeight, titleHeight};
    else return false;
    return true;
}

bool QV_View_Header::mouseDown(vecT<float> point, uint32_t modifiers) {
    if ((modifiers & QV_Keys::kControl) != 0 && menuDelegate) {
        // The menu delegate goes first on a control click. If it does not handle the click, the
        // triangle is tested as usual, so such a click can still toggle the header.
        const QV_MenuDelegateResult answer = menuDelegate->menuDelegate_performMenu(this, point, modifiers);
        if (answer.handled) return answer.result;
    }
    QV_Rect square;
    if (!triangleSquare(&square)) return false;
    // Points exactly on an edge count as inside.
    if (point.x < square.x || point.x > square.x + square.w || point.y < square.y || point.y > square.y + square.h)
        return false;
    collapsed = !collapsed;
    QV_Layout::Base* layout = parentLayout();
    if (layout) layout->setNeedsLayout();
    if (enflateListener) enflateListener->enflateChanged(this);
    redraw();
    if (layout) {
        layout->setNeedsLayout();
        layout->redraw();
    }
    // A toggle returns false just as a miss does; only a handled menu passes on another result.
    return false;
}

bool QV_View_Header::handleKeyEvent(int character, uint32_t modifiers) {
    if (!isInEditMode()) {
        // Outside edit mode the key is handed to the delegate, yet the method still reports it as
        // not handled.
        if (keyDelegate) keyDelegate->keyDelegate_handleKey(this, character, modifiers);
        return false;
    }
    if (character == '+') setFontSize(getFontSize() + 1.0f);
    else if (character == '-') {
        // The limit is tested before the step: 4 goes to 3 and stays there, while 3.5 still goes
        // to 2.5.
        if (getFontSize() > 3.0f) setFontSize(getFontSize() - 1.0f);
    } else {
        return false;
    }
    redraw();
    return true;
}

void QV_View_Header::draw(QV_Context* context) {
    if (!context) return;
    // Must come before bounds_ is copied into r, or the background would be painted at the old
    // height.
    updateHeight();
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    const QV_Rect r = bounds_;
    const bool enabled = isEnabled();
    // A disabled header without a disabled graphic uses the normal one; the two colour choices
    // below follow the same rule.
    QV_Graphic* background = enabled ? getGraphic(kHeaderBackgroundGraphic)
                                     : (getGraphic(kHeaderBackgroundDisabledGraphic) ? getGraphic(kHeaderBackgroundDisabledGraphic)
                                                                               : getGraphic(kHeaderBackgroundGraphic));
    if (background) background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    QV_Colour* fill = enabled ? getColour(kHeaderBackground)
                              : (getColour(kHeaderBackgroundDisabled) ? getColour(kHeaderBackgroundDisabled) : getColour(kHeaderBackground));
    if (fill) {
        context->setColour(fill);
        context->fillRect(r);
    }
    QV_Colour* textColour = enabled ? getColour(kHeaderText) : (getColour(kHeaderTextDisabled) ? getColour(kHeaderTextDisabled) : getColour(kHeaderText));
    if (textColour) context->setColour(textColour);
    else context->setColour(0x000000FFu);
    if (QV_ViewControl* content = getFirstChildControl()) {
        QV_Layout::moveControlTo(content, r.x, r.y + titleHeight);
        if (auto* flow = dynamic_cast<QV_Layout::LineFlow*>(content)) flow->setNeedsLayout();
    }
    QV_Rect title{r.x, r.y, r.w, titleHeight};
    if (trianglePosition == 2) title.w -= titleHeight;
    else if (trianglePosition == 1) title.x += titleHeight;
    // The width is in the control's units: the context scales it itself.
    if (textTruncation != 0 && displayText.empty()) displayText = context->abbreviateFront(text.c_str(), std::trunc(title.w * 0.9f));
    const std::string& shown = displayText.empty() ? text : displayText;
    context->saveState();
    // The clip is half as high again as the strip, 24 for 16, which leaves room for text shifted
    // down by the font offset. Saving and restoring the state keeps the clip away from the
    // triangle and the line drawn later.
    context->setClipRect({title.x, title.y, title.w, titleHeight * 1.5f});
    const QV_Rect textRect{title.x, title.y + getFontVOffset(), title.w, title.h};
    context->drawText(shown.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
    context->restoreState();
    QV_Rect square;
    if (triangleSquare(&square))
        if (QV_Graphic* triangle = getGraphic(collapsed ? kHeaderTriangleDeflated : kHeaderTriangleEnflated))
            triangle->paint(context, &square, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* line = getColour(kHeaderLine)) {
        context->setColour(line);
        // The line sits 3 units above the strip's lower edge, at 13 for a strip of 16 that starts
        // at 0.
        const float y = r.y + titleHeight - 3.0f;
        context->drawLine({r.x, y}, {r.x + r.w, y}, 1.0f);
    }
}

int QV_View_Header::getAttributeNames(QV_View_Property* out) {
    // The rows take the addresses of this header's fields, so they must not be used after the
    // header is gone.
    QV_View_Property own[] = {
        QV_View_Property::integer("text truncation", &textTruncation, 0, 1, 0, kHeaderTruncationNames),
        QV_View_Property::integer("render style", &renderStyle, 0, 1, 0, kHeaderRenderStyleNames),
        QV_View_Property::integer("triangle position", &trianglePosition, 0, 2, 0, kHeaderTrianglePositionNames),
    };
    for (QV_View_Property& property : own) property.step = 1;
    return appendResizeProperties(out, 0, own, std::size(own));
}

void QV_View_Header::setProperty(const char* name, int32_t id, const char* value) {
    // The base sees the name first, even when the value is null. Below, a number that cannot be
    // parsed leaves the setting as it was.
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    int number = 0;
    float real = 0.0f;
    if (std::strcmp(name, "labeltext") == 0) setText(value);
    else if (std::strcmp(name, "labelTextAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) setFontAlignment(number);
    } else if (std::strcmp(name, "labelTextVAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) setFontVAlignment(number);
    } else if (std::strcmp(name, "displayTextSize") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) setFontSize(real);
    } else if (std::strcmp(name, "displayTextVOffset") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) setFontVOffset(real);
    }
}

bool QV_View_Header::performEditMenu(vecT<float> point, bool open) { return performEditMenuWithAlignment(point, open); }

bool QV_View_Header::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // Alignment commands are tried first; the base is asked only when they do not take the item.
    return performAlignmentCommand(kind, chosen, item) || QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_Header::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_FontControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    const char* const names[] = {"align left", "align center", "align right"};
    for (int i = 0; i < 3; ++i) {
        // The loop index is the alignment value itself, so the order of the names matters. The
        // action keeps a pointer to this header, which must still exist when the item is chosen.
        QV_Menu::Action* action = menu->addAction(std::string(names[i]), [this, i] {
            setFontAlignment(i);
            redraw();
        });
        if (action) action->setChecked(getFontAlignment() == i);
    }
}
