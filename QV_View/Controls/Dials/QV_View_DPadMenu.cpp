// The direction pad's menu pane and its generated buttons, the edit-mode menu and the script properties.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Controls/Displays/QV_ModeValueDrops.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_View_DPad {

namespace {
constexpr int kPadAttachPaneCommand = 16;
constexpr int kPadCommand = 5;
constexpr int kPadSetValueCommand = 27;
// Menu ids carry the item number in the upper 16 bits and the command in the lower 16. Item 2 with
// command 5 is 131077, which performMenuCommand() splits again.
constexpr int kPadIterateItem = 1;
constexpr int kPadInvisibleDefaultItem = 2;
constexpr int kPadLearnItem = 200;
constexpr int kPadUnlearnItem = 201;
// This user data key marks a state button as generated by the pad and holds its Coord in the
// table.
const char* const kPadCoordKey = "Coord";
const char* const kPadNoTableLine = "ERROR[QV_View_DPad]: Matrix parameter not connected.";

// The cast comes first, so a null control or another type gives false before the name is read. It
// also makes the static_cast in attachCloseButtons() valid.
bool isCloseButton(QV_ViewControl* control) {
    return dynamic_cast<QV_View_Button*>(control) && std::strstr(control->getName(), "btn-cls");
}
}  // namespace

// In window mode the pane's visibility decides. In layer mode the layer port must hold this pad's
// own layer, and 0 there means closed, so two pads with different layers can share one port.
bool Control::isMenuOpen() {
    if (!menuPane) return false;
    if (menuMode == kWindowMenu) return menuPane->isVisible();
    if (!getParamInfo(kLayerPort)) return false;
    const int shown = int(portValue(kLayerPort));
    return shown != 0 && shown == menuPaneLayer;
}

// Only direct children of the pane are searched. Building and refreshing both repeat the search,
// so a close button added to the pane later is connected at the next opening.
void Control::attachCloseButtons() {
    if (!menuPane) return;
    for (QV_ViewControl* child = menuPane->getFirstChildControl(); child; child = child->getNextControl())
        if (isCloseButton(child)) static_cast<QV_View_Button*>(child)->menuDelegate = this;
}

// Yields nothing, silently, for a null control, another type or a state button without the key. A
// key holding some other type is reported as well. Callers must test the result before using it.
std::optional<Coord> Control::checkedCoord(QV_ViewControl* button) const {
    auto* state = dynamic_cast<QV_StateButton::Control*>(button);
    const std::any* held = state ? state->getUserData(kPadCoordKey) : nullptr;
    if (!held) return std::nullopt;
    if (const Coord* c = std::any_cast<Coord>(held)) return *c;
    QV_STD::printMessage("QV_View_DPad: %s carries no table position, skipped", button->getName());
    return std::nullopt;
}

// Finds the first state button with the key, then collects the unbroken row of state buttons from
// there and stops at the first child of another type. Buttons after the first are not tested for
// the key, which is why refreshButtons() still checks each one.
std::vector<QV_StateButton::Control*> Control::generatedButtons() const {
    std::vector<QV_StateButton::Control*> out;
    if (!menuPane) return out;
    QV_ViewControl* child = menuPane->getFirstChildControl();
    while (child && !(dynamic_cast<QV_StateButton::Control*>(child) &&
                      static_cast<QV_StateButton::Control*>(child)->hasUserData(kPadCoordKey)))
        child = child->getNextControl();
    for (; child; child = child->getNextControl()) {
        auto* button = dynamic_cast<QV_StateButton::Control*>(child);
        if (!button) break;
        out.push_back(button);
    }
    return out;
}

// Opens or closes the pane. Window mode shows and hides the pane itself and discards the buttons
// on closing; layer mode switches the layer port and keeps them. Without a table nothing opens.
void Control::toggleMenu() {
    if (!table) {
        QV_STD::printMessage("%s", kPadNoTableLine);
        return;
    }
    if (!menuPane) return;
    const bool hasButtons = [this] {
        for (QV_StateButton::Control* b : generatedButtons())
            if (b->hasUserData(kPadCoordKey)) return true;
        return false;
    }();
    if (menuMode == kWindowMenu) {
        if (menuPane->isVisible()) {
            menuPane->setVisible(false, kAllLayers, false);
            removeButtons();
            return;
        }
        QV_ViewControl* padParent = getParentControl();
        QV_ViewControl* paneParent = menuPane->getParentControl();
        // With both distances within 0.1 of zero the pane opens where it already stands.
        if ((std::fabs(menuPaneDistX) > 0.1f || std::fabs(menuPaneDistY) > 0.1f) && padParent && paneParent) {
            const QV_Rect P = padParent->getBounds();
            const QV_Rect Q = menuPane->getBounds();
            const QV_Rect R = paneParent->getBounds();
            vecT<float> at{0.0f, 0.0f};
            // The pane goes below the pad's parent for a positive distance and above it otherwise.
            // The sign flips when the centre of the pane's parent lies above that of the pad's
            // parent. With P.y 100, P.h 50, distance 10 and a pane 80 high, y is 160 below, or 100
            // - 10 - 80 = 10 after the flip.
            if (menuPaneMode == kTopBottom) {
                at.x = P.x + menuPaneDistX + (menuPaneDistX >= 0.1f ? P.w : 0.0f);
                float d = menuPaneDistY;
                if (R.y + R.h / 2 < P.y + P.h / 2) d = -d;
                at.y = d < 0.1f ? P.y + d - Q.h : P.y + P.h + d;
            } else if (menuPaneMode == kLeftRight) {
                float d = menuPaneDistX;
                // The same flip on the horizontal axis, comparing the centres' x positions.
                if (R.x + R.w / 2 < P.x + P.w / 2) d = -d;
                at.x = d < 0.1f ? P.x + d : P.x + P.w + d;
                const float e = menuPaneDistY + (P.h - Q.h) / 2;
                at.y = e < 0.1f ? P.y + e : P.y + P.h + e;
            }
            // Keeps the pane inside its parent: with a parent from 0 to 300 and a pane 80 high, y
            // 250 becomes 220. The bottom and right tests run last, so a pane larger than its
            // parent ends flush with those edges.
            if (menuPaneMode != kAbsolute) {
                if (at.y < R.y) at.y = R.y;
                if (at.y + Q.h > R.y + R.h) at.y = R.y + R.h - Q.h;
                if (at.x < R.x) at.x = R.x;
                if (at.x + Q.w > R.x + R.w) at.x = R.x + R.w - Q.w;
            }
            menuPane->moveTo(at, false);
        }
        menuPane->setVisible(true, kAllLayers, false);
    } else {
        // Closing in layer mode returns both the port and the pane to layer 0. The generated
        // buttons stay in the pane, so the next opening only refreshes them.
        if (isMenuOpen()) {
            sendFloat(kLayerPort, 0.0f);
            menuPane->showLayer(0);
            return;
        }
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kMenuLayerOpened, 0, this);
        sendFloat(kLayerPort, float(menuPaneLayer));
        menuPane->showLayer(menuPaneLayer);
    }
    // This must follow the move, since refreshButtons() computes the button positions from the
    // pane's current bounds.
    if (hasButtons) refreshButtons();
    else buildButtons();
}

// Creates one button for each run of table cells sharing a mode, not one for each cell. Buttons
// start with an empty rectangle and get their size, colours and state from the refreshButtons()
// call at the end.
void Control::buildButtons() {
    if (!menuPane || !table) return;
    // Buttons retired by the last closing are freed here.
    deleteRetiredButtons();
    attachCloseButtons();
    // In layer mode the buttons appear on the pane's layer alone: layer 3 gives mask 8. The layer
    // property also allows -1 and 32, for which a shift of a 32-bit value would be undefined, so
    // these give an empty mask.
    const uint32_t mask = menuMode == kLayerMenu ? (menuPaneLayer >= 0 && menuPaneLayer < 32 ? 1u << menuPaneLayer : 0u)
                                                 : uint32_t(kAllLayers);
    for (int32_t r = 0; r < table->rows(); ++r) {
        // The loop has no step of its own; each run moves k past its end, so a run over columns 0
        // to 3 continues at 4. A cell without a run ends the row.
        for (int32_t k = 0; k < table->columns();) {
            const std::optional<Run> run = table->runOf({r, k});
            if (!run) break;
            auto* button = new QV_StateButton::Control(getHost(), QV_Rect{0, 0, 0, 0});
            button->setStatusFlags(false, true, false);
            // The anchor is stored, not the run's start, so a click anywhere on a wide button goes
            // to that one cell.
            button->setUserData(kPadCoordKey, Coord{r, run->anchor});
            const std::string name = modeName(run->mode);
            button->setName(name);
            button->setUserData("InfoDisplay", name);
            button->setUserData("Info2Display", std::string(kInfo2Text));
            // Sends the button's clicks, double clicks and wheel moves to the pad's mouseDelegate
            // methods.
            button->mouseDelegate = this;
            menuPane->addControl(button, mask, false);
            k = run->end + 1;
        }
    }
    refreshButtons();
}

// Each width has two neighbouring slots, deselected first and selected right after, so the offset
// picks the state. Widths other than 12, 4 and 2 use the single-cell pair. If the chosen graphic
// is missing, the deselected single-cell one stands in, even for a selected button.
QV_Graphic* Control::widthGraphic(int width, bool selected) const {
    int slot = kButton1Desel;
    if (width == 12) slot = kButton12Desel;
    else if (width == 4) slot = kButton4Desel;
    else if (width == 2) slot = kButton2Desel;
    const int offset = selected ? 1 : 0;
    if (QV_Graphic* g = getGraphic(slot + offset)) return g;
    return getGraphic(kButton1Desel);
}

// Restyles and places the existing buttons from the current table, mode and properties, creating
// and removing none.
void Control::refreshButtons() {
    if (!table) {
        QV_STD::printMessage("%s", kPadNoTableLine);
        return;
    }
    if (!menuPane) return;
    attachCloseButtons();
    const QV_Rect pane = menuPane->getBounds();
    const int current = int(portValue(kModePort));
    for (QV_StateButton::Control* button : generatedButtons()) {
        const std::optional<Coord> at = checkedCoord(button);
        const std::optional<Run> run = at ? table->runOf(*at) : std::nullopt;
        // A button without a position, or whose cell no longer belongs to a run, keeps its former
        // look and place.
        if (!run) continue;
        // Both ends are inclusive: a run over columns 4 to 7 is 4 wide.
        const int width = run->end - run->start + 1;
        button->setNumStates(2);
        for (int state = 0; state < 2; ++state) {
            button->setStateUserData(state, QV_StateButton::State::kFillColour,
                                     getColour(state ? kSelectedBackground : kUnselectedBackground));
            button->setStateUserData(state, QV_StateButton::State::kBorderColour,
                                     getColour(state ? kSelectedFrame : kUnselectedFrame));
            button->setStateGraphic(state, 0, widthGraphic(width, state == 1));
        }
        button->setCurrentState(run->mode == current ? 1 : 0);
        // A wide button also covers the gaps between its cells. With width 40 and distance 5, the
        // run 4 to 7 starts 4 * 45 = 180 after the offset and is 3 * 45 + 40 = 175 wide.
        button->setBounds({pane.x + buttonOffsetX + float(run->start) * (buttonWidth + buttonDistanceX),
                           pane.y + buttonOffsetY + float(at->row) * (buttonHeight + buttonDistanceY),
                           float(run->end - run->start) * (buttonWidth + buttonDistanceX) + buttonWidth,
                           buttonHeight});
        // Adds the present layer to the button's mask, as the layer may have changed since the
        // button was built. Bits already set remain.
        if (menuMode == kLayerMenu && menuPaneLayer >= 0 && menuPaneLayer < 32)
            button->setLayerMask(button->getLayerMask() | (1u << menuPaneLayer));
        button->redraw();
    }
}

// Takes the generated buttons out of the pane but does not delete them yet. A Shift click on a
// button reaches this through buttonPressed() and toggleMenu(), so that button's own mouse
// handling may still be running. Layer mode keeps its buttons and returns at once.
void Control::removeButtons() {
    if (menuMode != kWindowMenu || !menuPane || !menuPane->getFirstChildControl()) return;
    // Collected first and unlinked afterwards, because unlinking during the walk would disturb the
    // sibling chain that getNextControl() follows.
    std::vector<QV_ViewControl*> gone;
    for (QV_ViewControl* child = menuPane->getFirstChildControl(); child; child = child->getNextControl())
        if (auto* b = dynamic_cast<QV_StateButton::Control*>(child); b && b->hasUserData(kPadCoordKey)) {
            b->setEditFlags(b->getEditFlags() & ~kEditSelected);
            gone.push_back(child);
        }
    // The edit selection may hold the buttons about to leave the tree.
    controlHost().selectControl(nullptr, false);
    // Frees the previous batch before this one is added, so at most one closing's buttons wait for
    // deletion.
    deleteRetiredButtons();
    for (QV_ViewControl* child : gone) {
        QV_Tree::unlink(child);
        retiredButtons_.push_back(child);
    }
}

// Once unlinked, the buttons belong to the pad alone. Clearing the list keeps a second call from
// deleting them again.
void Control::deleteRetiredButtons() {
    for (QV_ViewControl* button : retiredButtons_) delete button;
    retiredButtons_.clear();
}

// Returns true, without acting, for a control that carries no table position and false once a
// click is handled. A plain click selects and leaves the menu open; a Shift click also closes it.
bool Control::buttonPressed(QV_ViewControl* button, uint32_t modifiers) {
    const std::optional<Coord> at = checkedCoord(button);
    if (!at) return true;
    // The stored position dates from when the button was built, so it is checked against the
    // present table before use.
    if (table && table->contains(*at)) goTo(*at);
    if (isMenuOpen()) {
        // The button must leave its hover state before toggleMenu(), which in window mode unlinks
        // it from the pane.
        button->mouseLeave();
        if (modifiers & QV_Keys::kShift) toggleMenu();
    }
    return false;
}

// Only closes the menu; choosing the mode is the work of buttonPressed(). The isMenuOpen() test
// matters because toggleMenu() would otherwise open a closed menu.
void Control::buttonDoubleClicked(QV_ViewControl* button, uint32_t modifiers) {
    if (checkedCoord(button) && modifiers == 0 && isMenuOpen()) toggleMenu();
}

bool Control::closeButtonPressed(QV_ViewControl* control) {
    if (!isCloseButton(control)) return false;
    toggleMenu();
    return true;
}

void Control::mouseDelegate_doubleClick(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) {
    (void)point;
    buttonDoubleClicked(control, modifiers);
}

bool Control::mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) {
    (void)point;
    return buttonPressed(control, modifiers);
}

// Turning the wheel over a menu button acts on the pad itself, with a fixed point in place of the
// pointer's position.
bool Control::mouseDelegate_mouseWheel(QV_ViewControl* control, float dx, float dy, uint32_t modifiers,
                                       int32_t momentum) {
    (void)control;
    return mouseWheel({0.0f, 0.0f}, dx, dy, modifiers, momentum);
}

QV_MenuDelegateResult Control::menuDelegate_performMenu(QV_ViewControl* control, vecT<float> point,
                                                        uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    const bool closed = closeButtonPressed(control);
    return {closed, false};
}

// Appends thirteen entries after those of the base class and returns the new total, so the
// caller's array needs room for both. The entries point straight at the pad's fields.
int Control::getAttributeNames(QV_View_Property* out) {
    // A new name here also needs a wider range in the matching choice() call below, now 0 to 2 and
    // 0 to 1.
    static const QV_View_Property::NameCell kPaneModes[] = {"absolut", "topBottom", "leftRight", ""};
    static const QV_View_Property::NameCell kMenuModes[] = {"Layer", "Window", ""};
    int count = QV_FontControl::getAttributeNames(out);
    auto number = [&](const char* name, float* field, float lo, float hi, float def) {
        out[count++] = QV_View_Property::floatValue(name, field, lo, hi, def, 1);
    };
    auto choice = [&](const char* name, int32_t* field, float lo, float hi, float def,
                      const QV_View_Property::NameCell* names) {
        out[count] = QV_View_Property::integer(name, field, lo, hi, def, names);
        // The count advances only here, so the step lands on the entry just written.
        out[count++].step = 1;
    };
    out[count++] = QV_View_Property::yesNo("Wrap Table", &wrapTable, false);
    number("TextVMargin", &textVMargin, 0, 99, 0);
    number("Button Offset X", &buttonOffsetX, 0, 9999, 0);
    number("Button Offset Y", &buttonOffsetY, 0, 9999, 0);
    number("Button Width", &buttonWidth, 0, 999, 40);
    number("Button Height", &buttonHeight, 0, 999, 40);
    number("Button Distance X", &buttonDistanceX, 0, 999, 5);
    number("Button Distance Y", &buttonDistanceY, 0, 999, 5);
    choice("Menu Pane Mode", &menuPaneMode, 0, 2, 0, kPaneModes);
    number("Menu Pane Dist X", &menuPaneDistX, -999, 999, 0);
    number("Menu Pane Dist Y", &menuPaneDistY, -999, 999, 0);
    // Both -1 and 32 lie outside the 32 mask bits, so the buttons then get no layer bit.
    choice("Menu Pane Layer", &menuPaneLayer, -1, 32, -1, nullptr);
    choice("Menu Mode", &menuMode, 0, 1, 0, kMenuModes);
    return count;
}

// Reads back what outputProperties() writes. The flags are written only when set, so their
// presence alone turns them on and the value is not looked at.
void Control::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value || QV_setDisplayTextProperty(*this, name, value)) return;
    if (std::strcmp(name, "iterate") == 0) {
        iterate = true;
    } else if (std::strcmp(name, "forceDrag") == 0) {
        dragMode = 1;
    } else if (std::strcmp(name, "invisibleDefault") == 0) {
        invisibleDefault = true;
    } else if (std::strcmp(name, "menuPane") == 0) {
        // The pane is found by name from the root, so it must already be in the tree when this
        // property is read. A failed search clears any pane set before.
        QV_ViewControl* root = controlHost().getRootViewControl();
        menuPane = root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, value)) : nullptr;
        if (!menuPane) {
            std::printf("WOOOPS... %s wants menu pane %s, but it doesn't exist...\n", getName(), value);
            std::fflush(stdout);
        }
    }
}

void Control::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (!file) return;
    if (iterate) std::fprintf(file, "\nPROPERTY control='%s' name='iterate' id='1' value='yes'", getName());
    if (invisibleDefault)
        std::fprintf(file, "\nPROPERTY control='%s' name='invisibleDefault' id='1' value='yes'", getName());
    // The pane is saved only while it is still in the editor's tree, since its name must be found
    // there on loading.
    if (menuPane && isInEditorTree(menuPane))
        std::fprintf(file, "\nPROPERTY control='%s' name='menuPane' id='1' value='%s'", getName(), menuPane->getName());
}

// Of the fields handled here only the three flags are copied; the menu pane link is left alone, so
// the target keeps its own pane.
void Control::copyStyleTo(QV_ViewControl* other) {
    QV_FontControl::copyStyleTo(other);
    if (auto* pad = dynamic_cast<Control*>(other)) {
        pad->iterate = iterate;
        pad->dragMode = dragMode;
        pad->invisibleDefault = invisibleDefault;
    }
}

// The actions capture the pad, which must therefore outlive the menu. Switching iterate needs no
// redraw because draw() does not read it, whereas invisibleDefault decides whether anything is
// painted.
void Control::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_FontControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    menu->addSeparator();
    menu->addAction(std::string("iterate"), true, [this] { iterate = !iterate; })->setChecked(iterate);
    menu->addAction(std::string("invisible Default"), true, [this] {
        invisibleDefault = !invisibleDefault;
        redraw();
    })->setChecked(invisibleDefault);
}

bool Control::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base adds its items with open false, so it does not show the menu before the pad's own
    // items are in. Only the call that received open true shows it.
    QV_FontControl::performEditMenu(point, false);
    auto checked = QV_ControlHost::checkableFlags;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, (kPadIterateItem << 16) | kPadCommand, "iterate", 0, checked(iterate), nullptr);
    menus->addMenuItem(0, (kPadInvisibleDefaultItem << 16) | kPadCommand, "invisible Default", 0,
                       checked(invisibleDefault), nullptr);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int panes = menus->beginSubMenu(0, "Attach Menu Pane", 0, false);
    // The submenu's index and the present pane go out in a registry message; no entries are added
    // here. A chosen entry comes back with the pane in its data field.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerMenu, panes, menuPane);
    return open ? menus->showMenu() : true;
}

// A cancelled menu counts as handled. Commands not matched below go on to the base class.
bool Control::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || !item) return true;
    const int command = item->id & 0xFFFF;
    // The unsigned cast keeps the upper half positive: an id of 0xFFFF0005 gives 65535, not -1.
    const int itemValue = int(uint32_t(item->id) >> 16);
    if (kind == kEditMenuKind) {
        if (command == kPadAttachPaneCommand) {
            auto* pane = static_cast<QV_ViewControl*>(item->data);
            // Anything other than a control of type "Pane", including empty data, detaches the
            // current pane.
            menuPane = pane && std::strcmp(pane->getTypeName(), "Pane") == 0 ? pane : nullptr;
            redraw();
            return true;
        }
        if (command == kPadCommand && itemValue == kPadIterateItem) {
            iterate = !iterate;
            return true;
        }
        if (command == kPadCommand && itemValue == kPadInvisibleDefaultItem) {
            invisibleDefault = !invisibleDefault;
            redraw();
            return true;
        }
    } else if (kind == 0) {
        if (command == kPadSetValueCommand) {
            auto* other = static_cast<QV_ParameterInfo*>(item->data);
            QV_ParameterInfo* param = modeParameter();
            // An entry may name another parameter in its data; the value then goes there and the
            // pad's mode stays as it is. Without data the entry means the pad's own parameter.
            if (other && other != param) {
                QV_setAlienParameterValue(*this, other, itemValue);
                return true;
            }
            if (!param) return true;
            float v = float(itemValue);
            // For integer parameters the item number counts from the minimum: item 5 with minimum
            // -12 means -7.
            if (param->style == QV_ParamStyle::k_integer) v += minimum;
            if (param->style == QV_ParamStyle::k_target) {
                // Unassigning is sent as -1. Item 0 also resets the slot below, but is still sent
                // as 0.
                if (itemValue == QV_View_Display::kUnassignIndex) v = -1.0f;
                // Clearing a matrix slot's destination puts the slot's options back to their defaults.
                if (itemValue == QV_View_Display::kUnassignIndex || itemValue <= 0) QV_resetMatrixSlotDefaults(*this, param);
            }
            v = std::floor(v + 0.5f);
            // Choosing the value already set sends nothing, unless the parameter asks for every
            // choice to be sent.
            if (v != mode || (param->flags & QV_ParamFlag::k_alwaysSend)) {
                QV_STD::printMessage("QV_View_Display::ParameterValueSet ( PortID::Mode, &inValue ); %f", double(v));
                ParameterValueSet(kModePort, &v);
            }
            return true;
        }
        if (command == kPadCommand && itemValue == kPadLearnItem) {
            if (QV_ParameterInfo* parameter = modeParameter()) controlHost().setMidiLearnTarget(parameter->ParamID);
            return true;
        }
        if (command == kPadCommand && itemValue == kPadUnlearnItem) {
            if (QV_ParameterInfo* parameter = modeParameter()) controlHost().unlearnMidiTarget(parameter->ParamID);
            return true;
        }
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

}  // namespace QV_View_DPad
