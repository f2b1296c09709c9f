/*
 * Paints a scrolling table of preferences and works out the geometry its scrolling depends on.
 * Each drawing first derives the column, row height and scroll range from the style values, then
 * pulls the scroll offset into that range, then walks the groups from top to bottom. While the
 * rows are painted, the place of each value cell is recorded together with its preference entry,
 * so the recorded cells always describe the latest drawing. The scroll bar comes last, outside the
 * clip that holds the rows. The base latency row also steers a separate label, found by name,
 * which carries an explanatory note.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"

namespace {
// The leading asterisk pairs with the "* " that drawRow puts before the base latency name, so
// change both together.
constexpr const char* kLatencyNote =
    "* We recommend leaving the 'Base Latency' setting at '16 samples' unless your host supports regular buffer "
    "sizes. Setting 'Base Latency' to 'off' may cause audio distortion.\n";

// The label shows its text string when it has one, else its text: both are set. Only a change is set: setting
// invalidates the label, and the menu decides the text on every drawing, so setting it again would paint forever.
void showInfoText(QV_View_Label& label, const char* text) {
    if (label.textString == text && std::strcmp(label.getText(), text) == 0) return;
    label.setTextString(text);
    label.setText(text);
}

// Moves the path half a unit inwards so that a line one unit wide stays inside the rectangle: for
// x 0 and width 10 the path runs from 0.5 to 9.5 and the line covers 0 to 10.
void strokeInset(QV_Context* context, const QV_Rect& r) {
    context->strokeRect({r.x + 0.5f, r.y + 0.5f, r.w - 1.0f, r.h - 1.0f}, 1.0f);
}

}  // namespace

int QV_View_PreferencesMenu::currentValueIndex(const QV_PreferenceEntry& entry) const {
    // The length is bounded by the field size, so a text that fills its field without a terminator
    // is not read past the end.
    std::string shown(entry.value, strnlen(entry.value, QV_PreferenceEntry::kTextSize));
    // The editor size shown is the one in use: an editor opened on a screen too small for the stored size opens
    // smaller.
    if (std::strcmp(entry.key, QV_PreferenceKeys::kDefaultUISize.key) == 0) {
        // Rounded to a whole percent to match the form of the listed texts: a scale of 1.25 gives
        // "125%".
        const int percent = int(std::lround(controlHost().drawingResources().getGUIScale() * 100.0f));
        shown = std::to_string(percent) + "%";
    }
    // The stored value stays in place when no theme entry reports itself as current.
    if (std::strcmp(entry.key, QV_PreferenceKeys::kDefaultSkin.key) == 0) {
        std::string name;
        bool current = false;
        for (int i = 0; controlHost().editorCommands().themeEntry(i, &name, &current); ++i)
            if (current) {
                shown = name;
                break;
            }
    }
    // The comparison is exact, and the first match wins if a text is listed twice. With -1,
    // drawRow shows "-select-" instead of a value.
    for (int i = 0; i < entry.uiCount; ++i)
        if (shown == std::string(entry.uiTexts[i], strnlen(entry.uiTexts[i], QV_PreferenceEntry::kTextSize)))
            return i;
    return -1;
}

void QV_View_PreferencesMenu::updateGeometry() {
    // With the default style values this is 2 * 1 + 0 + 200 + 15 = 217; the result never drops
    // below 100.
    bounds_.w = std::max(100.0f, 2.0f * float(padding_) + scrollbarOffsetX_ + headerWidth_ + scrollbarWidth_);
    scrollHeight_ = bounds_.h;
    column_ = {bounds_.x + float(padding_), bounds_.y + 1.0f, headerWidth_, bounds_.h - 2.0f};
    // The row height is shared by the tables of the process, so it is set again here from this
    // control's own font before anything is measured or drawn with it.
    rowHeight_ = getFontSize() * rowHeightFactor_ + gapYRow_;
}

// Adds up the same parts in the same order as the loop in draw, apart from the rounding down. A
// change to the spacing in one must be made in the other, or the scroll range no longer fits what
// is painted.
float QV_View_PreferencesMenu::contentHeight() const {
    float height = 0.0f;
    for (const auto& group : groups_) {
        // Groups without rows are not drawn, so they take no room.
        if (group->rows.empty()) continue;
        height += std::floor(headerHeight_ + gapYRow_);
        if (group->expanded) height += std::floor(float(group->rows.size()) * rowHeight_);
        height += std::floor(0.5f * gapYRow_);
    }
    return height;
}

float QV_View_PreferencesMenu::minimumScrollOffset() const {
    // Offsets are zero or negative. Content of 500 with a gap of 2 in a column of 300 gives -202;
    // content of 100 would give +198, which is cut to 0, so a short table cannot scroll.
    return std::min(0.0f, -(contentHeight() + std::floor(gapYRow_) - column_.h));
}

void QV_View_PreferencesMenu::clampScroll() {
    scrollOffset_ = std::clamp(scrollOffset_, minimumScrollOffset(), 0.0f);
}

// Worked example: width 15 and height 300 put the track at 18 with length 264, and the inner part
// at 20.25 with length 259.5. If the column shows half of the content, the handle is 129.75 long;
// scrolled halfway, it starts at 20.25 + 64.875 = 85.125.
QV_View_PreferencesMenu::ScrollColumn QV_View_PreferencesMenu::scrollColumn() const {
    ScrollColumn c;
    const float w = scrollbarWidth_;
    c.x = 2.0f * float(padding_) + headerWidth_ + scrollbarOffsetX_;
    c.width = w;
    c.trackTop = 1.2f * w;
    c.trackLength = scrollHeight_ - 2.4f * w;
    c.innerTop = c.trackTop + 0.15f * w;
    c.innerLength = std::max(0.0f, c.trackLength - 0.3f * w);
    const float shown = column_.h / std::max(1.0f, contentHeight() + std::floor(gapYRow_));
    // The handle is at least twice as long as the bar is wide, so it stays easy to grab with long
    // content, but it never outgrows the inner track. When everything fits, it fills the track.
    c.handleLength = std::min(std::max(shown * c.innerLength, 2.0f * w), c.innerLength);
    const float range = -minimumScrollOffset();
    c.handleTop = c.innerTop;
    if (range > 0.0f && scrollOffset_ < 0.0f)
        c.handleTop += (c.innerLength - c.handleLength) * std::min(1.0f, -scrollOffset_ / range);
    c.downTop = scrollHeight_ - w;
    return c;
}

QV_Colour* QV_View_PreferencesMenu::colourOr(int slot, const char* fallback) const {
    QV_Colour* assigned = getColour(slot);
    return assigned ? assigned : controlHost().drawingResources().findColour(fallback);
}

// Rows of collapsed groups do not count, while a row scrolled out of view in an expanded group
// still does.
bool QV_View_PreferencesMenu::showsLatencyRow() const {
    for (const auto& group : groups_)
        if (group->expanded)
            for (const Row& row : group->rows)
                if (std::strcmp(row.entry->key, QV_PreferenceKeys::kBaseLatencyBuffer.key) == 0) return true;
    return false;
}

void QV_View_PreferencesMenu::draw(QV_Context* context) {
    if (!context) return;
    QV_ViewControl* root = controlHost().getRootViewControl();
    auto* infoLabel =
        root ? dynamic_cast<QV_View_Label*>(QV_GuiObject::findObjectByName(root, infoLabelName_.c_str())) : nullptr;
    // Must come before clampScroll, whose limit depends on the column height and the row height
    // set here.
    updateGeometry();
    if (infoLabel) showInfoText(*infoLabel, showsLatencyRow() ? kLatencyNote : "");
    clampScroll();

    context->saveState();
    if (QV_Font* font = getFont()) context->setFont(font);
    context->setFontSize(getFontSize());
    const QV_Rect pane{bounds_.x, bounds_.y + 1.0f, 2.0f * float(padding_) + headerWidth_, bounds_.h - 2.0f};
    if (QV_Colour* fill = getColour(kBackgroundScrollPane)) {
        context->setColour(fill);
        context->fillRect(pane);
    }
    if (QV_Colour* frame = getColour(kBorderScrollPane)) {
        context->setColour(frame);
        context->strokeRect(pane, 1.0f);
    }
    context->setClipRect({bounds_.x + float(padding_), bounds_.y + 7.0f, headerWidth_, bounds_.h - 10.0f});
    // Emptied on each drawing, so cells of collapsed groups or of an earlier scroll position do
    // not linger.
    valueCells_.clear();
    float y = std::floor(gapYRow_ + scrollOffset_);
    for (auto& group : groups_) {
        if (group->rows.empty()) continue;
        drawGroupHeader(context, *group, y);
        y += headerHeight_ + gapYRow_;
        if (group->expanded)
            for (const Row& row : group->rows) {
                drawRow(context, row, y, infoLabel);
                y += rowHeight_;
            }
        y += 0.5f * gapYRow_;
    }
    // Lifts the clip first, because the scroll bar lies to the right of the clipped column and
    // would otherwise be cut away.
    context->restoreState();
    drawScrollColumn(context, scrollColumn());
}

void QV_View_PreferencesMenu::drawGroupHeader(QV_Context* context, PreferencesMenuGroup& group, float y) {
    const QV_Rect header{bounds_.x + float(padding_), bounds_.y + y, headerWidth_, headerHeight_};
    context->setColour(colourOr(kHeaderColour, "white"));
    context->fillRect({header.x + 0.5f, header.y + 0.5f, header.w - 1.0f, header.h - 1.0f});
    context->setColour(colourOr(kBorder, "black"));
    strokeInset(context, header);
    QV_Colour* headerText = colourOr(kHeaderTextColour, "black");
    context->setColour(headerText);
    context->setFontSize(headerFontSize_);
    const float textX = header.x + (headerTextAlignment_ == 0 ? 0.5f * headerFontSize_ : 0.0f);
    const QV_Rect textRect{textX, header.y + float(headerTextVOffset_), header.w, header.h};
    context->drawText(group.name.c_str(), &textRect, headerTextAlignment_, 1);
    // Back to the control's own size, since the rows that follow are drawn without setting one.
    context->setFontSize(getFontSize());
    if (underlineLength_ > 0.0f) {
        const float lineY = header.y + header.h + underlineOffsetY_;
        context->drawLine({textX, lineY}, {textX + underlineLength_, lineY}, underlineWidth_);
    }
    if (!showExpandButtons_) return;
    const float side = expandButtonSizeFactor_ * headerHeight_;
    const float squareX = header.x + header.w - headerHeight_;
    // Centres the button in a square at the right end of the header: a header height of 20 and a
    // factor of 0.8 give a side of 16 and an inset of 2.
    const float inset = 0.5f * (headerHeight_ - side);
    group.expandButton = {squareX + inset, header.y + inset, side, side};
    context->setColour(headerText);
    context->strokeRect(group.expandButton, 1.0f);
    if (QV_Graphic* expand = getGraphic(kExpand))
        expand->paint(context, &group.expandButton, 0, 0, group.expanded ? 1.0f : 0.0f, 0.0f, 1.0f);
}

void QV_View_PreferencesMenu::drawRow(QV_Context* context, const Row& row, float y, QV_ViewControl* infoLabel) {
    const QV_PreferenceEntry& entry = *row.entry;
    const float fontSize = getFontSize();
    const float cellHeight = fontSize * rowHeightFactor_;
    const float nameX = bounds_.x + float(padding_) + propertyNameOffsetX_;
    std::string name = row.shownName;
    // The asterisk appears only when the label was found, as there is no note to point to without
    // it.
    if (infoLabel && std::strcmp(entry.key, QV_PreferenceKeys::kBaseLatencyBuffer.key) == 0) name = "* " + name;
    context->setColour(colourOr(kPropertyNameColour, "white"));
    const QV_Rect nameRect{nameX + (nameTextAlignment_ == 0 ? 0.5f * fontSize : 0.0f), bounds_.y + y + getFontVOffset(),
                           propertyNameWidth_, cellHeight};
    context->drawText(name.c_str(), &nameRect, nameTextAlignment_, 1);
    if ((getEditModeWord() & kEditable) != 0) {
        if (QV_Colour* red = controlHost().drawingResources().findColour("red")) context->setColour(red);
        context->strokeRect({nameX, bounds_.y + y, propertyNameWidth_, cellHeight}, 1.0f);
    }
    // Entries of this kind show their name only; they get no value cell and so are absent from
    // valueCells_.
    if (entry.uiKind == -1) return;
    const QV_Rect cell{nameX + propertyNameWidth_ + gapXColumn_, bounds_.y + y, valueWidth_, cellHeight};
    if (QV_Colour* fill = getColour(kBackground)) {
        context->setColour(fill);
        context->fillRect(cell);
    }
    context->setColour(colourOr(kBorder, "black"));
    strokeInset(context, cell);
    const int current = currentValueIndex(entry);
    const std::string text = current < 0 ? std::string("-select-")
                                         : valueText(entry, std::string(entry.uiTexts[current],
                                                                        strnlen(entry.uiTexts[current],
                                                                                QV_PreferenceEntry::kTextSize)));
    context->setColour(colourOr(kText, "red"));
    const QV_Rect textRect{cell.x, cell.y + getFontVOffset(), cell.w, cell.h};
    context->drawText(text.c_str(), &textRect, valueTextAlignment_, 1);
    // Stored relative to the control, with the window position taken off, and one unit larger on
    // each side than the painted cell: a cell 100 wide is recorded 102 wide.
    valueCells_.push_back({{cell.x - bounds_.x - 1.0f, y - 1.0f, valueWidth_ + 2.0f, cellHeight + 2.0f}, row.entry});
}

// The column's parts are relative to the control, so the control's position is added here before
// painting.
void QV_View_PreferencesMenu::drawScrollColumn(QV_Context* context, const ScrollColumn& c) {
    QV_Colour* border = colourOr(kBorder, "black");
    const float x = bounds_.x + c.x, top = bounds_.y;
    const QV_Rect up{x, top, c.width - 1.0f, c.width - 1.0f};
    const QV_Rect down{x, top + c.downTop, c.width - 1.0f, c.width - 1.0f};
    const QV_Rect track{x + 1.0f, top + c.trackTop + 1.0f, c.width - 2.0f, c.trackLength - 2.0f};
    const float inset = 0.15f * c.width;
    const QV_Rect handle{x + inset, top + c.handleTop, c.width - 2.0f * inset, c.handleLength};
    context->setColour(border);
    context->strokeRect(up, 1.0f);
    if (QV_Graphic* arrow = getGraphic(kScrollUp)) arrow->paint(context, &up, 0, 0, 0.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(kScrollbarBG)) {
        context->setColour(fill);
        context->fillRect(track);
    }
    context->setColour(border);
    context->strokeRect(track, 1.0f);
    if (QV_Colour* fill = getColour(kScrollbarHandle)) {
        context->setColour(fill);
        context->fillRect(handle);
    }
    context->setColour(border);
    context->strokeRect(handle, 1.0f);
    context->strokeRect(down, 1.0f);
    if (QV_Graphic* arrow = getGraphic(kScrollDown)) arrow->paint(context, &down, 0, 0, 0.0f, 0.0f, 1.0f);
}
