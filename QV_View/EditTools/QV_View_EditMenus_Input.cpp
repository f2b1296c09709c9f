// The field's pointer input and its popup menus: choices, colours and the copy menu of a colour component.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Palette/QV_Colour_ChangeUndo.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/EditTools/QV_EditToolShared.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

namespace {
// Command ids pack two numbers: the low 16 bits hold a type, such as this one or kChoiceCommand,
// and the bits above hold the entry. performMenuCommand splits them again, so the builders and
// that method must agree on the layout.
constexpr int kOwnMenuType = 5;
constexpr int kCopyEntry = 1;
constexpr int kPasteEntry = 2;
// Well above the nine characters isPastableHex allows, so an overlong clipboard text is still too
// long after a cut at this limit and is not mistaken for a colour.
constexpr size_t kMaxPasteText = 64;

// The colour the last "copy" kept, shared by every field of the process.
struct CopiedColour {
    float r = 0, g = 0, b = 0, a = 0;
    // Stays false until the first copyColour, which keeps openCopyMenu from listing "paste" and
    // pasteColour from applying the zeros above.
    bool valid = false;
};
// Returns a reference to the one static instance, so an assignment through it in one field is seen
// by the others.
CopiedColour& copiedColour() {
    static CopiedColour copied;
    return copied;
}


// Matches prefixes with regard to case: "defaultGrey" and "WireCyan" pass, "Default" does not.
bool isDefaultColour(const char* name) {
    return std::strncmp(name, "default", 7) == 0 || std::strncmp(name, "WireC", 5) == 0;
}

bool isPastableHex(const std::string& text) {
    // The length test must come first, because the scan below reads six characters without looking
    // for the end.
    if (text.size() < 6 || text.size() > 9) return false;
    // Just the first six characters are checked: "ff8800" and "ff8800zz" pass, while "#ff8800"
    // fails on its first character.
    return std::all_of(text.begin(), text.begin() + 6, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

QV_View_EditMenus::ColourMenuOrder QV_View_EditMenus::orderColours(std::vector<QV_Colour*> colours) {
    // Sorting once before the split leaves each of the three groups in order. The sort is stable,
    // so names that differ only in case keep the order they came in.
    std::stable_sort(colours.begin(), colours.end(), [](const QV_Colour* a, const QV_Colour* b) {
        return QV_EditToolShared::namesLessNoCase(a->getName(), b->getName());
    });
    ColourMenuOrder order;
    for (QV_Colour* colour : colours) {
        // The second status flag marks the standard colours.
        if (!colour->isAlive()) order.standard.push_back(colour);
        else if (isDefaultColour(colour->getName())) order.defaults.push_back(colour);
        else order.others.push_back(colour);
    }
    return order;
}

// --- Pointer input.

bool QV_View_EditMenus::mouseDown(vecT<float> point, uint32_t modifiers) {
    // mouseDrag measures its movement from this point, so it has to be set before a drag begins.
    lastClick_ = point;
    switch (mode_) {
        case kModeInt:
            // A range of exactly 0 to 1 acts as a switch and flips on the click. It is tested
            // before the names, so a named two-value field toggles instead of opening a menu.
            if (minimum_ == 0 && maximum_ == 1) {
                shownValue_ = 1 - shownValue_;
                applyValue();
                return false;
            }
            if (hasNames()) {
                openChoiceMenu(point);
                return false;
            }
            return true;
        case kModeColour:
            // An unused slot has index -1, and the control's colour count may be smaller than the
            // index; in both cases no menu opens.
            if (!bound_ || index_ < 0 || index_ >= bound_->getNumColours()) return false;
            openColourMenu(point);
            return false;
        case kModeGraphic: return openGraphicMenu(point);
        case kModeParameter: return openParameterMenu(point);
        case kModeColourComponent:
            // The undo object is made on the press, before a drag or a paste from the menu changes
            // the colour, so one step precedes the whole gesture rather than one for each
            // movement.
            if (reference_)
                controlHost().undoSteps().addUndoObject(
                    new QV_Colour_ChangeUndo(static_cast<QV_Colour*>(reference_), "Change Colour Component"));
            if (modifiers & QV_Keys::kControl) {
                openCopyMenu(point);
                return false;
            }
            return true;
        case kModeLayer:
            if (bound_) bound_->showLayer(index_);
            redraw();
            return false;
        case kModeAttribute:
            // A click changes yes/no attributes only; float attributes are edited by wheel and
            // reset by double click. The new value is written straight into the bound object's
            // memory before applyValue runs.
            if (attribute_.kind == QV_View_Property::kYesNo && attribute_.value) {
                bool* on = static_cast<bool*>(attribute_.value);
                *on = !*on;
                applyValue();
            }
            return false;
        default: return false;
    }
}

bool QV_View_EditMenus::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (mode_ == kModeInt) {
        // Moving towards smaller y raises the value by one for every kDragStep. From y = 100 to y
        // = 88 the quotient is 2.4, so the value rises by 2, lastClick_.y becomes 90 and 2 units
        // remain for the next call.
        const int steps = int((lastClick_.y - point.y) / float(kDragStep));
        if (steps != 0) {
            // The pixels short of a whole step stay pending for the next one.
            lastClick_.y -= float(steps * kDragStep);
            shownValue_ += steps;
            applyValue();
        }
        return true;
    }
    if (mode_ == kModeColourComponent) {
        // One unit of horizontal movement is one unit of value: from x = 40 to x = 47 adds 7. The
        // start point then moves along, so the next call adds only the new distance.
        shownValue_ += int32_t(point.x - lastClick_.x);
        lastClick_ = point;
        applyValue();
        return true;
    }
    return false;
}

bool QV_View_EditMenus::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)modifiers;
    (void)phase;
    if (mode_ == kModeInt || mode_ == kModeColourComponent) {
        shownValue_ += int32_t(dy);
        applyValue();
        return true;
    }
    if (mode_ == kModeAttribute && attribute_.kind == QV_View_Property::kFloat && attribute_.value) {
        // The step scales the wheel movement and the result is held within the attribute's limits:
        // 0.5 with dy = 2 and a step of 0.1 gives 0.7, or the maximum if that is lower.
        float* value = static_cast<float*>(attribute_.value);
        *value = std::clamp(*value + dy * attribute_.step, attribute_.min, attribute_.max);
        applyValue();
        return true;
    }
    return false;
}

void QV_View_EditMenus::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (mode_ == kModeText && text_) {
        // The edit works on the binder's own buffer, with the capacity given at binding as its
        // length.
        controlHost().startTextInputInplace(this, textLength_, text_, 0);
        return;
    }
    if (mode_ == kModeAttribute && attribute_.kind == QV_View_Property::kFloat && attribute_.value) {
        *static_cast<float*>(attribute_.value) = attribute_.defaultValue;
        applyValue();
    }
    (void)point;
}

// --- Menus.

void QV_View_EditMenus::addChoiceItems() {
    for (size_t k = 0; k < names_.size(); ++k) {
        // Entry k stands for the value minimum_ + k. A value beyond the names matches no k, so
        // nothing is ticked.
        const bool checked = int32_t(k) == shownValue_ - minimum_;
        // Entry 3 gets the id 3 * 65536 + 27 = 196635, from which performMenuCommand recovers type
        // 27 and entry 3.
        controlHost().addMenuEntry(0, int32_t(k << 16) | kChoiceCommand, names_[k].c_str(),
                                            uint32_t(QV_ControlHost::checkableFlags(checked)), nullptr);
    }
}

void QV_View_EditMenus::openChoiceMenu(vecT<float> point) {
    controlHost().beginMenu(this, &point, 0);
    addChoiceItems();
    // The menu opens on the checked entry (table numbers start at 1 after the main record).
    controlHost().showMenu(shownValue_ - minimum_ + 1);
}

void QV_View_EditMenus::openColourMenu(vecT<float> point) {
    auto menu = std::make_unique<QV_Menu::Menu>(getHost(), 0);
    // The control and slot are copied into the actions, so a choice goes to the slot the menu was
    // opened for, even if the field is bound elsewhere by then.
    QV_ViewControl* control = bound_;
    const int32_t slot = index_;
    auto choose = [this, control, slot](QV_Colour* colour) {
        control->setColour(colour, slot);
        redraw();
        controlHost().drawingResources().setLastChosenColour(colour);
    };
    menu->addAction("None", true, [this, control, slot]() {
        // Clearing an empty slot does nothing, which also preserves the last chosen colour.
        if (!control->getColour(slot)) return;
        control->setColour(nullptr, slot);
        redraw();
        controlHost().drawingResources().setLastChosenColour(nullptr);
    });
    menu->addSeparator();
    if (QV_Colour* last = controlHost().drawingResources().getLastChosenColour()) {
        menu->addAction(std::string(last->getName()), true, [choose, last]() { choose(last); });
        menu->addSeparator();
    }
    std::vector<QV_Colour*> colours;
    for (QV_Object* object : controlHost().registeredObjects(QV_ControlMessage::kColoursMask)) {
        auto* colour = dynamic_cast<QV_Colour*>(object);
        if (colour && object != this && colour->isActive()) colours.push_back(colour);
    }
    const ColourMenuOrder order = orderColours(std::move(colours));
    QV_Menu::Menu* standard = menu->addSubMenu("Standard", true);
    QV_Menu::Menu* defaults = menu->addSubMenu("Default", true);
    for (QV_Colour* colour : order.standard) standard->addAction(std::string(colour->getName()), true, [choose, colour]() { choose(colour); });
    for (QV_Colour* colour : order.defaults) defaults->addAction(std::string(colour->getName()), true, [choose, colour]() { choose(colour); });
    for (QV_Colour* colour : order.others) menu->addAction(std::string(colour->getName()), true, [choose, colour]() { choose(colour); });
    // release() gives up ownership here; the menu must not be used in this method afterwards.
    controlHost().openMenu(&point, 0, menu.release());
    timer();
}

void QV_View_EditMenus::openCopyMenu(vecT<float> point) {
    controlHost().beginMenu(this, &point, 0);
    controlHost().addMenuEntry(0, (kCopyEntry << 16) | kOwnMenuType, "copy", 0, nullptr);
    if (copiedColour().valid)
        controlHost().addMenuEntry(0, (kPasteEntry << 16) | kOwnMenuType, "paste", 0, nullptr);
    controlHost().showMenu(0);
}

std::string QV_View_EditMenus::copyColour() {
    auto* colour = static_cast<QV_Colour*>(reference_);
    if (mode_ != kModeColourComponent || !colour) return {};
    // The copy is kept twice: as exact components for fields of this process, and as hex text on
    // the clipboard.
    copiedColour() = {colour->getRed(), colour->getGreen(), colour->getBlue(), colour->getAlpha(), true};
    const std::string hex = colour->getHexString();
    controlHost().copyText(hex);
    return hex;
}

void QV_View_EditMenus::pasteColour(const char* text) {
    auto* colour = static_cast<QV_Colour*>(reference_);
    if (mode_ != kModeColourComponent || !colour) return;
    const std::string pasted = text ? text : "";
    // A usable hex text wins over the kept colour. Null becomes an empty text, fails the length
    // test and so falls back to the last copy, if there is one.
    if (isPastableHex(pasted)) {
        colour->setFromHexString(pasted.c_str());
    } else if (copiedColour().valid) {
        const CopiedColour& kept = copiedColour();
        colour->setRGBA(kept.r, kept.g, kept.b, kept.a);
        colour->updateHSV();
    }
    if (bound_) bound_->redraw();
}

bool QV_View_EditMenus::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // Without an item the code is 0, which matches none of the types below, so the call goes on to
    // the base class.
    const int code = item ? item->id : 0;
    const int type = code & 0xFFFF;
    const int entry = code >> 16;
    if (kind == 0 && type == kChoiceCommand) {
        // A menu closed without a choice is still reported as handled, but changes nothing.
        if (!chosen) return true;
        shownValue_ = minimum_ + entry;
        applyValue();
        if (bound_) bound_->showInInspector();
        return true;
    }
    if (kind == 0 && type == kOwnMenuType && mode_ == kModeColourComponent && reference_) {
        if (!chosen) return true;
        QV_STD::printMessage("QV_MenuType_ControlMenu");
        QV_STD::printMessage("QV_EditMenuCmd_ControlSpecific");
        QV_STD::printMessage("menuMode == k_EditmenuMode_ColourComponent && referencePointer != nullptr");
        if (entry == kCopyEntry) {
            QV_STD::printMessage("copy");
            copyColour();
        } else if (entry == kPasteEntry) {
            QV_STD::printMessage("paste");
            std::optional<std::string> text = controlHost().pasteText(QV_Clipboard::kText, kMaxPasteText);
            pasteColour(text ? text->c_str() : nullptr);
        }
        return true;
    }
    // The "iterate" entry has the same id as "copy", (1 << 16) | 5; only the kind of menu tells
    // them apart.
    if (kind == kEditMenuKind && type == kOwnMenuType && entry == 1) {
        if (chosen) iterate_ = !iterate_;
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

bool QV_View_EditMenus::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    // The base class is called with open = false because this method adds its own entries
    // afterwards and shows the finished menu itself.
    QV_ViewControl::performEditMenu(point, false);
    controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
    controlHost().addMenuEntry(0, (1 << 16) | kOwnMenuType, "iterate",
                                        uint32_t(QV_ControlHost::checkableFlags(iterate_)), nullptr);
    if (open && menus) return controlHost().showMenu(0) != 0;
    return true;
}

// --- Palette drops.

bool QV_View_EditMenus::acceptsPaletteDrag(const char* dragType) {
    return mode_ == kModeColour && dragType && std::strcmp(dragType, "Colour") == 0;
}

bool QV_View_EditMenus::acceptsDrop(const char* kind, vecT<float> point) {
    (void)point;
    return acceptsPaletteDrag(kind);
}

void QV_View_EditMenus::drop(void* payload, const char* kind, vecT<float> point) {
    (void)point;
    // The cast relies on the check before it: only the kind "Colour" carries a colour as its
    // payload.
    if (acceptsPaletteDrag(kind)) dropPaletteItem(static_cast<QV_Colour*>(payload), kind);
}

void QV_View_EditMenus::dropPaletteItem(QV_Colour* colour, const char* dragType) {
    if (!acceptsPaletteDrag(dragType) || !bound_ || index_ < 0 || index_ >= bound_->getNumColours()) return;
    bound_->setColour(colour, index_);
    // Keeps the field's reference in step with the colour the slot has just been given.
    reference_ = colour;
    bound_->showInInspector();
    updateText();
    redraw();
}
