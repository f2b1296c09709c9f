/*
 * Turns mouse input on the preferences table into scrolling, group toggling and value changes. A
 * press is tried first on the value cells, which open a menu, then on the expand buttons left of
 * the scroll column, and last on the column itself, which pages or starts a drag. openValueMenu
 * leaves the clicked entry in currentEditPref_; performMenuCommand needs it to find the chosen
 * value, and chooseValue to store that value or hand it to the editor. Press, drag and wheel share
 * scrollOffset_.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"

namespace {
// The scale of an editor size the default size preference offers, by its name; 0 for a text that names none.
float editorSizeScale(const char* text) {
    const int32_t index = QV_EditorCommands::editorSizeIndex(text);
    return index < 0 ? 0.0f : QV_EditorCommands::editorSizeScale(index);
}

// The right and bottom edges are outside, so cells that touch do not both match: with x 10 and w
// 20, a point at 10 is inside and one at 30 is not.
bool tableRectContains(const QV_Rect& r, vecT<float> p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// The length is bounded by the array size, so a text that fills the array without a terminating
// zero is not read past its end.
std::string entryText(const char (&text)[QV_PreferenceEntry::kTextSize]) {
    return std::string(text, strnlen(text, QV_PreferenceEntry::kTextSize));
}
}  // namespace

bool QV_View_PreferencesMenu::mouseDown(vecT<float> point, uint32_t) {
    lastMouseDown_ = point;
    // Forgets the entry of an earlier menu, so that a press elsewhere leaves nothing for a late
    // menu command to change.
    currentEditPref_ = nullptr;
    const vecT<float> local{point.x - bounds_.x, point.y - bounds_.y};
    for (const ValueCell& cell : valueCells_) {
        // An entry with uiKind -1 opens no menu; the search goes on, and the press can still reach
        // the groups or the scroll column.
        if (!tableRectContains(cell.rect, local) || cell.entry->uiKind == -1) continue;
        openValueMenu(point, cell.entry);
        return true;
    }
    const ScrollColumn c = scrollColumn();
    if (local.x < c.x) {
        for (auto& group : groups_)
            if (tableRectContains(group->expandButton, point)) group->expanded = !group->expanded;
        redraw();
        return true;
    }
    // The handle's share of the content, scaled to the track, held between twice the column width
    // and the track length. With handleLength 50, innerLength 200, trackLength 200 and width 10 it
    // is 50, and a page is (200 - 50) / 5 = 30. The lower bound of 1 on innerLength avoids a
    // division by zero.
    const float handleOverTrack = std::min(std::max(c.handleLength / std::max(c.innerLength, 1.0f) * c.trackLength,
                                                    2.0f * c.width),
                                           c.trackLength);
    const float page = std::max(10.0f, (c.trackLength - std::min(handleOverTrack, c.trackLength)) / 5.0f);
    // The offset falls as the handle moves down, as in mouseDrag, so a press at the top end adds a
    // page and one at the bottom end takes a page away.
    if (local.y <= c.trackTop || local.y >= c.downTop) {
        scrollOffset_ += local.y <= c.trackTop ? page : -page;
        clampScroll();
        redraw();
        return true;
    }
    dragging_ = true;
    // Remembers where on the handle the press landed; mouseDrag counts from that point, so the
    // handle does not jump to the mouse.
    if (local.y >= c.handleTop && local.y < c.handleTop + c.handleLength) grabOffset_ = local.y - c.handleTop;
    return true;
}

bool QV_View_PreferencesMenu::mouseDrag(vecT<float> point, uint32_t) {
    if (!dragging_) return false;
    const ScrollColumn c = scrollColumn();
    const float y = point.y - bounds_.y;
    // Beyond the ends of the track the offset stays as it is, but the drag goes on and the event
    // counts as handled.
    if (y < c.trackTop || y > c.trackTop + c.trackLength) return true;
    // With handleTop 40, grabOffset_ 5 and the mouse at 55, the offset drops by 10. The column is
    // computed anew on every drag event, so the difference is measured from the handle's present
    // place.
    scrollOffset_ -= y - (c.handleTop + grabOffset_);
    redraw();
    return true;
}

void QV_View_PreferencesMenu::mouseUp(vecT<float>, uint32_t) { dragging_ = false; }

bool QV_View_PreferencesMenu::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    const float step = (dy != 0.0f && controlHost().isWheelInverted() ? -dy : dy) * scrollSpeed_;
    // A minimum of 0 or more leaves nothing to scroll, and the offset goes back to 0. Otherwise
    // steps from -1 to 1 are dropped: dy 0.1 at scrollSpeed_ 5 gives 0.5 and moves nothing.
    if (minimumScrollOffset() >= 0.0f) {
        scrollOffset_ = 0.0f;
    } else if (step > 1.0f || step < -1.0f) {
        scrollOffset_ += step;
        clampScroll();
    }
    redraw();
    return true;
}

// The rule of the pane's size menu: the editor at that scale, in window pixels, within its screen.
bool QV_View_PreferencesMenu::editorFitsAt(float scale) {
    const QV_ViewControl* root = controlHost().getRootViewControl();
    // Without a root control the table's own bounds stand in for the editor's size.
    const QV_Rect rootRect = root ? root->getBounds() : bounds_;
    // The scaled size is cut to whole pixels before the test: 1001 at scale 1.5 is tested as 1501.
    return controlHost().fitsScreen(float(int(rootRect.w * scale)), float(int(rootRect.h * scale)));
}

void QV_View_PreferencesMenu::openValueMenu(vecT<float> point, QV_PreferenceEntry* entry) {
    // Set before the menu is shown, because performMenuCommand looks for the chosen value in this
    // entry.
    currentEditPref_ = entry;
    controlHost().beginMenu(this, &point, 0);
    // The check mark goes to the value shown, else to the first value.
    const int current = std::max(currentValueIndex(*entry), 0);
    const bool editorSize = std::strcmp(entry->key, QV_PreferenceKeys::kDefaultUISize.key) == 0;
    for (int i = 0; i < entry->uiCount; ++i) {
        const std::string shown = valueText(*entry, entryText(entry->uiTexts[i]));
        uint32_t flags = uint32_t(QV_ControlHost::checkableFlags(i == current)) | QV_MenuTable::kCopiedText;
        // A size the screen cannot show whole is not offered, as in the pane's menu.
        if (editorSize) {
            const float scale = editorSizeScale(entry->uiTexts[i]);
            if (scale > 0.0f && !editorFitsAt(scale)) flags |= QV_MenuTable::kDisabled;
        }
        // The item's data is the address of the entry's own text, not of the label.
        // performMenuCommand compares addresses, so the choice is found even where valueText words
        // the label differently or two values read alike.
        controlHost().addMenuEntry(0, kValueItem, shown.c_str(), flags, entry->uiTexts[i]);
    }
    controlHost().showMenu(0);
}

bool QV_View_PreferencesMenu::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A menu closed without a choice counts as handled and changes nothing.
    if (!chosen) return true;
    if (kind == 0 && item && item->id == kValueItem) {
        QV_PreferenceEntry* entry = currentEditPref_;
        int index = -1;
        // A null entry skips the loop and leaves index at -1, which the check below reports
        // instead of passing it on to chooseValue.
        for (int i = 0; entry && i < entry->uiCount; ++i)
            if (item->data == static_cast<void*>(entry->uiTexts[i])) index = i;
        if (!entry || entry->uiKind == -1 || index < 0) {
            QV_STD::printMessage("ERROR!! Well, currentEditPref should not be null at this point..");
            return true;
        }
        chooseValue(entry->uiTexts[index], index);
        return true;
    }
    // Commands that are not value choices belong to the base class. In edit mode the table is laid
    // out and drawn again afterwards, whether or not the base class handled the command.
    const bool handled = QV_FontControl::performMenuCommand(point, kind, chosen, item);
    if (controlHost().getEditMode()) {
        updateGeometry();
        redraw();
    }
    return handled;
}

// Needs a non-null currentEditPref_ and an index within its uiTexts; performMenuCommand checks
// both first. Gamma and antialiasing go to the editor and return without storing anything here,
// while the other preferences are written to the preference storage.
void QV_View_PreferencesMenu::chooseValue(const char* chosen, int index) {
    QV_PreferenceEntry& entry = *currentEditPref_;
    const std::string key = entry.key;
    QV_EditorCommands& editor = controlHost().editorCommands();
    if (key == QV_PreferenceKeys::kGraphicsGamma.key) {
        editor.setGraphicsGamma(index);
        return;
    }
    if (key == QV_PreferenceKeys::kTextAntialiasing.key) {
        editor.setTextAntialiasing(std::strcmp(chosen, "YES") == 0);
        return;
    }
    if (key == QV_PreferenceKeys::kDefaultUISize.key) {
        // A size too large for the screen (the menu does not offer one) becomes the largest that fits, and that
        // is what is kept and shown.
        int fitting = index;
        // Steps down one value at a time: if index 3 and 2 do not fit and 1 does, 1 is taken. It
        // stops at index 0 even if that is too large, and at a text that names no size. The result
        // is the largest fitting size as long as the values are listed in ascending order.
        while (fitting > 0 && editorSizeScale(entry.uiTexts[fitting]) > 0.0f &&
               !editorFitsAt(editorSizeScale(entry.uiTexts[fitting])))
            --fitting;
        chosen = entry.uiTexts[fitting];
        // The editor wants the index in its own list of sizes, which need not equal the position
        // in uiTexts, so it is looked up again by text.
        editor.chooseEditorSize(QV_EditorCommands::editorSizeIndex(chosen), QV_EditorCommands::SizeKept::AsDefault);
    } else if (key == QV_PreferenceKeys::kDefaultSkin.key) {
        std::string name;
        for (int i = 0; editor.themeEntry(i, &name, nullptr); ++i) {
            if (name != chosen) continue;
            // Selecting the theme rebuilds the editor's tree, this table included: it is stored first, without
            // the listener that would select it again, and the selection is the last thing the table does.
            controlHost().preferences().setPreferenceValueWithoutListeners(entry.group, entry.key, chosen, entry.typeId,
                                                                           entry.kind, true);
            editor.chooseTheme(i);
            return;
        }
    }
    // Reached by the default size after its adjustment, by a skin name that matches no theme, and
    // by the preferences without a case of their own.
    controlHost().preferences().setPreferenceValue(entry.group, entry.key, chosen, entry.typeId, entry.kind, true);
    if (key == QV_PreferenceKeys::kWireTransparency.key || key == QV_PreferenceKeys::kWireWeight.key)
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireStyleChanged, 0, nullptr);
    redraw();
}
