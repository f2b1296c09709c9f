// The shape lab's menus: the main menu (create, colours per slot, shapes by path, background squares, options,
// tolerance), its commands, the colour menu of one slot and the edit-mode menu.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_CellShape.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"
#include "QV_View/Controls/Shapes/QV_StrokeTestShapes.h"
#include "QV_View/Controls/Shapes/QV_View_ShapeView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Base/QV_EditorMenuLists.h"

namespace {


constexpr uint32_t kShapeMenuSeparator = 0x80000;
constexpr uint32_t kShapeMenuCheckable = 0x20000;
// The checked value already holds the checkable bit (0x60000 = 0x40000 | 0x20000), so an entry
// gets one of the two constants and never needs them combined.
constexpr uint32_t kShapeMenuChecked = 0x60000;

// Packs the value into the upper 16 bits and the command type into the lower 16;
// performMenuCommand splits them again. Value 112 becomes 0x700000 | kMenuCommand. kMenuCommand
// has to fit in 16 bits, or it would run into the value.
int32_t shapeMenuCommand(int value) { return (value << 16) | QV_View_ShapeView::kMenuCommand; }

// One entry of the "Create new" submenu. The value travels through the menu as a command and comes
// back as the argument of createShape, so a new shape needs a row here, a case there and a place
// in the range 1 to 10 that performMenuCommand forwards.
struct ShapeCreation {
    const char* entry;
    int value;
};
// In the order of the menu; the values are the command values.
constexpr ShapeCreation kShapeCreations[] = {
    {"Circ Shape", 1}, {"Ticks", 7},          {"Rot Triangle", 2}, {"Star Shape", 6},   {"Rounded Rect", 3},
    {"Cell Shape", 4}, {"Captioned Rect", 5}, {"Hexrect", 8},      {"QV_MiterTest", 9}, {"QV_RingTest", 10}};
// The index of a label is the tolerance index itself and is sent as command 110 + index.
// performMenuCommand lists 110 to 114 one by one, so a further label needs a further case.
constexpr const char* kShapeToleranceLabels[QV_View_ShapeView::kToleranceCount] = {"Off", "1/16th pixel", "1/8th pixel",
                                                                                   "1/4th pixel", "1/2th pixel"};

// A strict "less than", as std::stable_sort requires; names that differ only in case count as
// equal and keep their registration order.
bool byNameIgnoringCase(const QV_GuiObject* a, const QV_GuiObject* b) {
    return strcasecmp(a->getName(), b->getName()) < 0;
}

// Accepts null and answers false for it, so callers can test a graphic that may not exist and go
// on to use it after this check.
bool isShapeGraphic(const QV_Graphic* g) { return g && g->getBitmapFlag() == QV_Shape::kShapeKind; }

// Both prefixes are matched with their case, unlike the sorting: "defaultText" matches,
// "DefaultText" does not.
bool goesToDefaultColours(const char* name) {
    return std::strncmp(name, "default", 7) == 0 || std::strncmp(name, "WireC", 5) == 0;
}

// The listed colours of the editor that are no gradient elements of another colour, by name.
std::vector<QV_Colour*> collectMenuColours(const QV_ViewControl& control) {
    std::vector<QV_Colour*> colours;
    for (QV_Object* object : control.controlHost().registeredObjects(QV_ControlMessage::kColoursMask)) {
        auto* colour = dynamic_cast<QV_Colour*>(object);
        // A colour whose parent is itself a colour is left out here as a gradient element. A
        // colour without a parent passes, because the dynamic_cast of null gives null.
        if (!colour || object == &control || dynamic_cast<QV_Colour*>(colour->parent) || !colour->isActive()) continue;
        colours.push_back(colour);
    }
    std::stable_sort(colours.begin(), colours.end(), byNameIgnoringCase);
    return colours;
}

// With shapes true it collects the active shapes that are alive; with false, every active graphic
// as wide as it is high, so 64 x 64 is listed and 64 x 32 is not. The second list does not ask
// whether a graphic is alive, and a square shape can be in it too.
std::vector<QV_Graphic*> collectMenuGraphics(const QV_ViewControl& control, bool shapes) {
    std::vector<QV_Graphic*> graphics;
    for (QV_Object* object : control.controlHost().registeredObjects(QV_ControlMessage::kGraphicsMask)) {
        auto* g = dynamic_cast<QV_Graphic*>(object);
        if (!g || !g->isActive()) continue;
        if (shapes ? isShapeGraphic(g) && g->isAlive() : g->getWidth() == g->getHeight()) graphics.push_back(g);
    }
    std::stable_sort(graphics.begin(), graphics.end(), byNameIgnoringCase);
    return graphics;
}

}  // namespace

// Builds the menu from top to bottom. Menu 0 is the root, and beginSubMenu returns the number
// under which entries are added to a submenu. An entry carries a packed command and, where an
// object is chosen, a pointer to it; performMenuCommand receives both when the user picks one.
void QV_View_ShapeView::runShapeMenu(vecT<float> point) {
    controlHost().beginMenu(this, &point, 0);
    const int create = controlHost().beginSubMenu(0, "Create new", nullptr, false);
    for (const ShapeCreation& c : kShapeCreations)
        controlHost().addMenuEntry(create, shapeMenuCommand(c.value), c.entry, 0, nullptr);
    controlHost().addMenuEntry(0, 0, "-", kShapeMenuSeparator, nullptr);

    if (shape_) {
        controlHost().addMenuEntry(0, shapeMenuCommand(90), "Duplicate", 0, nullptr);
        controlHost().addMenuEntry(0, shapeMenuCommand(91), "Rename", 0, nullptr);
        controlHost().addMenuEntry(0, 0, "-", kShapeMenuSeparator, nullptr);
        // A shape may report more colours than kMaxColours; only the first kMaxColours get a
        // submenu. Without any slot the closing separator is skipped as well, since the one above
        // already ends the group.
        const int slots = std::min(shape_->getNumColours(), int(QV_Shape::kMaxColours));
        if (slots > 0) {
            const std::vector<QV_Colour*> colours = collectMenuColours(*this);
            QV_Colour* last = controlHost().drawingResources().getLastChosenColour();
            for (int j = 0; j < slots; ++j) {
                // The title is written to a member instead of a local buffer, so the pointer
                // handed to the submenu stays valid after this iteration.
                shape_->getColourName(j, slotTitles_[j], 33);
                const int slot = controlHost().beginSubMenu(0, slotTitles_[j], nullptr, false);
                // All entries of a slot share this code: the slot in the upper 16 bits, the
                // command below. Slot 2 gives 0x20000 | kAssignColourCommand. Only the data
                // pointer tells the entries apart, and null stands for "None".
                const int32_t code = (j << 16) | kAssignColourCommand;
                controlHost().addMenuEntry(slot, code, "None", 0, nullptr);
                controlHost().addMenuEntry(slot, 0, "-", kShapeMenuSeparator, nullptr);
                if (last) {
                    controlHost().addMenuEntry(slot, code, last->getName(), 0, last);
                    controlHost().addMenuEntry(slot, 0, "-", kShapeMenuSeparator, nullptr);
                }
                const int standard = controlHost().beginSubMenu(slot, "Standard", nullptr, false);
                const int defaults = controlHost().beginSubMenu(slot, "Default", nullptr, false);
                for (QV_Colour* colour : colours) {
                    const uint32_t flags = colour == shape_->getColour(j) ? kShapeMenuChecked : kShapeMenuCheckable;
                    // The name is tested first, so a colour with a default name goes to the
                    // Default submenu whether it is alive or not. Of the others, those alive are
                    // listed directly in the slot's menu and the rest under Standard.
                    const int parent = goesToDefaultColours(colour->getName()) ? defaults
                                       : colour->isAlive()                     ? slot
                                                                               : standard;
                    controlHost().addMenuEntry(parent, code, colour->getName(), flags, colour);
                }
            }
            controlHost().addMenuEntry(0, 0, "-", kShapeMenuSeparator, nullptr);
        }
    }

    QV_Graphic* lastShown = controlHost().drawingResources().lastShownShape();
    // isShapeGraphic has to come first: it rejects null, and the two calls after it dereference
    // the pointer.
    if (isShapeGraphic(lastShown) && lastShown->isAlive() && lastShown->isActive()) {
        controlHost().addMenuEntry(0, kSelectShapeCommand, lastShown->getName(), 0, lastShown);
        controlHost().addMenuEntry(0, 0, "-", kShapeMenuSeparator, nullptr);
    }

    const int paths = QV_EditorMenuLists::kGraphicGroupCount;
    // Indexed by path. Element 0 stays 0, the root menu, because path 0 gets no submenu. The lower
    // limit of 1 keeps the size from being zero or negative before the conversion to size_t.
    std::vector<int> pathMenus(size_t(std::max(paths, 1)), 0);
    for (int i = 1; i < paths; ++i)
        pathMenus[size_t(i)] = controlHost().beginSubMenu(0, QV_EditorMenuLists::graphicGroupName(i), nullptr, false);
    for (QV_Graphic* g : collectMenuGraphics(*this, true)) {
        const int path = g->getPathIndex();
        // A path of 0, a negative one or one beyond the known groups puts the shape in the root
        // menu, so no shape is lost from the list and pathMenus is not read out of range.
        controlHost().addMenuEntry(path > 0 && path < paths ? pathMenus[size_t(path)] : 0, kSelectShapeCommand,
                            g->getName(), 0, g);
    }
    controlHost().addMenuEntry(0, 0, "-", kShapeMenuSeparator, nullptr);

    const std::vector<QV_Graphic*> squares = collectMenuGraphics(*this, false);
    if (!squares.empty()) {
        const int menu = controlHost().beginSubMenu(0, "Background Squares", nullptr, false);
        // "None" and the squares send the same command 200; the null data pointer of "None" is
        // what clears the background square.
        controlHost().addMenuEntry(menu, shapeMenuCommand(200), "None", 0, nullptr);
        controlHost().addMenuEntry(menu, 0, "-", kShapeMenuSeparator, nullptr);
        for (QV_Graphic* g : squares) controlHost().addMenuEntry(menu, shapeMenuCommand(200), g->getName(), 0, g);
    }

    controlHost().addMenuEntry(0, shapeMenuCommand(100), "Prefer native drawing",
                        preferNative_ ? kShapeMenuChecked : kShapeMenuCheckable, nullptr);
    controlHost().addMenuEntry(0, shapeMenuCommand(101), "Supersize",
                        supersize_ ? kShapeMenuChecked : kShapeMenuCheckable, nullptr);
    controlHost().addMenuEntry(0, shapeMenuCommand(102), "Benchmark",
                        benchmark_ ? kShapeMenuChecked : kShapeMenuCheckable, nullptr);
    const int tolerance = controlHost().beginSubMenu(0, "Optimize Tolerance", nullptr, false);
    // Works as a radio group: just the entry at toleranceIndex_ is checked. With index 2, "1/8th
    // pixel" is checked, and picking it sends 112.
    for (int i = 0; i < kToleranceCount; ++i)
        controlHost().addMenuEntry(tolerance, shapeMenuCommand(110 + i), kShapeToleranceLabels[i],
                            i == toleranceIndex_ ? kShapeMenuChecked : kShapeMenuCheckable, nullptr);
    controlHost().showMenu(0);
}

// Makes the shape for a command value, sets it up, shows it in this view and registers it with the
// drawing resources. An unknown value returns before any state has changed. The shape shown before
// is replaced, not deleted.
void QV_View_ShapeView::createShape(int which) {
    const int32_t setting = controlHost().drawingResources().getCurrentThemeIndex();
    QV_ControlHost* editor = getHost();
    QV_Shape* shape = nullptr;
    const char* numbered = nullptr;
    switch (which) {
        case 1: shape = new QV_ShapeCirc(editor, setting); break;
        case 2: shape = new QV_ShapeRotateTri(editor, setting); break;
        // The comma joins two assignments in one statement. Shapes that leave "numbered" null keep
        // the name they have after construction.
        case 3: shape = new QV_RoundRect(editor, setting), numbered = "Rounded Rect"; break;
        case 4: shape = new QV_CellShape(editor, setting); break;
        case 5: shape = new QV_CaptionRect(editor, setting), numbered = "Captioned Rect"; break;
        case 6: shape = new QV_ShapeStar(editor, setting), numbered = "Star Shape"; break;
        case 7: shape = new QV_ShapeTickRing(editor, setting), numbered = "Tick Ring"; break;
        case 8: shape = new QV_ShapeHexaRect(editor, setting); break;
        case 9: shape = new QV_MiterTest(editor, setting); break;
        case 10: shape = new QV_RingTest(editor, setting); break;
        default: return;
    }
    if (numbered) shape->setNumberedName(numbered);
    // Path 1 is the first path for which runShapeMenu opens a submenu, so the new shape is listed
    // there and not in the root menu.
    shape->setPathIndex(1);
    shape->setStatusFlags(true, false, false);
    shape_ = shape;
    controlHost().drawingResources().addGraphic(shape);
    // The parameter count and the label both derive from the shown shape and have to change
    // together with shape_, before the redraw.
    parameterCount_ = shape->getNumParameters();
    setLabelText(shape->getName());
    redraw();
}

// Receives the result of the menus. A menu closed without a choice counts as handled and changes
// nothing. Kinds other than 0, the kind runShapeMenu opens with, belong to the base class, as do
// commands not known here.
bool QV_View_ShapeView::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind != 0 || !item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // The id is converted to unsigned first, so that the shift brings in zeros even if the top bit
    // is set.
    const int type = int(uint32_t(item->id) & 0xFFFFu);
    const int value = int(uint32_t(item->id) >> 16);
    if (type == kMenuCommand) {
        if (value >= 1 && value <= 10) {
            // createShape redraws by itself, so this branch returns without reaching the redraw
            // below.
            createShape(value);
            return true;
        }
        switch (value) {
            case 100: preferNative_ = !preferNative_; break;
            case 101:
                if (QV_ViewControl* p = getParentControl()) {
                    // The factor depends on the state before the toggle: switching on doubles the
                    // parent, switching off halves it, and the two cancel out. Flipping supersize_
                    // first would swap them.
                    const float f = supersize_ ? 0.5f : 2.0f;
                    p->scaleBy(false, false, f, f);
                }
                supersize_ = !supersize_;
                break;
            case 102: benchmark_ = !benchmark_; break;
            case 110:
            case 111:
            case 112:
            case 113:
            case 114: toleranceIndex_ = value - 110; break;
            case 200: backgroundSquare_ = static_cast<QV_Graphic*>(item->data); break;
            default: return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
        }
        redraw();
        return true;
    }
    if (type == kAssignColourCommand) {
        // The shape can differ from the one the menu was built for, so the slot is checked again.
        // A slot that no longer exists is ignored, yet the command counts as handled.
        if (shape_ && value < shape_->getNumColours()) assignColour(static_cast<QV_Colour*>(item->data), value);
        return true;
    }
    if (type == kSelectShapeCommand) {
        // The entry was stored as a QV_Graphic and is taken back as one; the dynamic_cast then
        // yields null for a graphic that is no QV_Shape.
        selectShape(dynamic_cast<QV_Shape*>(static_cast<QV_Graphic*>(item->data)));
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// Offers the same colours as a slot submenu of runShapeMenu, but each entry carries its own
// action, so the choice does not pass through performMenuCommand. Without a shape no colour is
// looked up as the current one.
void QV_View_ShapeView::runColourMenu(vecT<float> point, int slot) {
    QV_Colour* current = shape_ ? shape_->getColour(slot) : nullptr;
    QV_Menu::Menu menu(getHost(), std::string(), true, nullptr, 0);
    // Each action works on the shape shown when it runs, never on the one it was built for.
    const auto assign = [this, slot](QV_Colour* colour) {
        // Slot and colour are captured by value, as the locals of this function may be gone when
        // the action runs. The view and the colour are held as plain pointers and must still exist
        // then.
        return [this, slot, colour] {
            if (!shape_ || slot >= shape_->getNumColours()) return;
            assignColour(colour, slot);
        };
    };
    menu.addAction("None", true, assign(nullptr));
    menu.addSeparator();
    if (QV_Colour* last = controlHost().drawingResources().getLastChosenColour()) {
        menu.addAction(last->getName(), true, assign(last));
        menu.addSeparator();
    }
    QV_Menu::Menu* standard = menu.addSubMenu("Standard", false);
    QV_Menu::Menu* defaults = menu.addSubMenu("Default", false);
    for (QV_Colour* colour : collectMenuColours(*this)) {
        // Here being alive is tested first: a colour that is not alive goes to Standard whatever
        // its name, and the name decides only among the rest.
        QV_Menu::Menu* into = !colour->isAlive()                        ? standard
                              : goesToDefaultColours(colour->getName()) ? defaults
                                                                        : &menu;
        QV_Menu::Action* action = into->addAction(colour->getName(), true, assign(colour));
        action->setCheckable();
        action->setChecked(colour == current);
    }
    controlHost().openMenu(&point, 0, &menu);
}

// With open false it only runs the base class's part and opens no menu. With open true it begins
// the menu, puts the view's name on top and lets the base class run between beginMenu and
// showMenu; the base still gets false, because the menu is begun and shown here.
bool QV_View_ShapeView::performEditMenu(vecT<float> point, bool open) {
    if (!open) {
        QV_ViewControl::performEditMenu(point, false);
        return true;
    }
    controlHost().beginMenu(this, &point, kEditMenuKind);
    controlHost().addMenuEntry(0, 0, getName(), 0, nullptr);
    QV_ViewControl::performEditMenu(point, false);
    return controlHost().showMenu(0) != 0;
}
