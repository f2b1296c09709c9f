/*
 * A control that passes mouse, wheel and key input on to up to two partner controls, so that one
 * gesture works both, with the first optionally running in reverse. The partners are chosen in the
 * edit menu or named by script properties, and are dropped when they announce their deletion. A
 * press records the start point, the direction and which partner's matrix spot was hit; the drag
 * and the release that follow rely on these. Its own drawing is a background, plus an active state
 * that lingers for some timer ticks after use.
 */
#include "QV_View/Controls/Compound/QV_View_ControlLink.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModClient.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// The port is never bound: no parameter style is accepted.
const QV_PortDescriptor kControlLinkPorts[] = {{0, "dummyParam", 0, nullptr}};
// The order matters: draw asks for graphic 0 as the background and graphic 1 as the active state.
const QV_ViewControl::SlotName kControlLinkGraphics[] = {"ControlLinkBackground", "ControlLinkActiveState"};

// Null when there is no control or it has no ports, so callers can pass an unset partner and need
// to test only the result.
QV_ParameterInfo* portZeroParameter(QV_ViewControl* control) {
    return control && control->getNumPorts() > 0 ? control->getParamInfo(0) : nullptr;
}

// All four edges count as inside. A null control is never hit, which lets mouseDown use the
// partner without a further check.
bool insideBounds(QV_ViewControl* control, vecT<float> point) {
    if (!control) return false;
    QV_Rect rect;
    control->copyBounds(&rect);
    return point.x >= rect.x && point.x <= rect.x + rect.w && point.y >= rect.y && point.y <= rect.y + rect.h;
}

// The cast also yields null for an unset partner. Beyond the geometry, the partner must be
// visible, have an assigner and have its spot enabled.
bool partnerSpotHit(QV_ViewControl* partner, vecT<float> point) {
    auto* client = dynamic_cast<QV_View_ModClient*>(partner);
    if (!client) return false;
    return insideBounds(partner, point) && client->MC_hitMatrixSpot(point) && client->isVisible(true) && client->modAssigner &&
           client->spotEnabled;
}

}  // namespace

QV_ViewControl* QV_View_ControlLink::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ControlLink(host, bounds);
}

QV_View_ControlLink::QV_View_ControlLink(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("ControlLink");
    // The counts 1 and 2 are the lengths of the port and graphics tables and must change with
    // them.
    initControl(0, 1, kControlLinkPorts, 0, nullptr, 0, nullptr, 2, kControlLinkGraphics, true);
}

// The properties get the addresses of the fields. The caller's array needs room for three entries.
int QV_View_ControlLink::getAttributeNames(QV_View_Property* out) {
    int n = 0;
    out[n++] = QV_View_Property::yesNo("isMidiLearnable", &midiLearnable, true);
    out[n++] = QV_View_Property::yesNo("switchProportionalCtrl", &switchProportionalCtrl, false);
    out[n++] = QV_View_Property::yesNo("forwardRightClick", &forwardRightClick, false);
    return n;
}

// The link adds nothing of its own; the first partner's parameters come before the second's.
void QV_View_ControlLink::getEditableParameters(std::vector<QV_ParameterInfo*>& out) {
    if (linkedControl1) linkedControl1->getEditableParameters(out);
    if (linkedControl2) linkedControl2->getEditableParameters(out);
}

// One drawing stands for the whole link: the first partner that is set does it, and the link
// itself only when it has none.
void QV_View_ControlLink::drawMidiLearnState(QV_Context* context) {
    if (!midiLearnable) return;
    if (linkedControl1) linkedControl1->drawMidiLearnState(context);
    else if (linkedControl2) linkedControl2->drawMidiLearnState(context);
    else QV_ViewControl::drawMidiLearnState(context);
}

QV_ViewControl* QV_View_ControlLink::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    QV_ViewControl* found = QV_ViewControl::getControlInPoint(point, relative, best);
    // During findControlBelow the link does not report itself, or it would be found at its own
    // centre.
    return probing && found == this ? nullptr : found;
}

// Looks at the middle of the link's bounds: with x = 10 and w = 40 the probe is at x = 30. Null
// when nothing but the link is there.
QV_ViewControl* QV_View_ControlLink::findControlBelow() {
    QV_ViewControl* root = controlHost().getRootViewControl();
    if (!root) return nullptr;
    probing = true;
    QV_ViewControl* below = root->getControlInPoint({bounds_.x + bounds_.w * 0.5f, bounds_.y + bounds_.h * 0.5f},
                                                    false, nullptr);
    // Must be reset right after the search, or the link would stay hidden from ordinary hit tests.
    probing = false;
    return below == this ? nullptr : below;
}

// Partners are held as plain pointers, so this message is what keeps them from dangling. Only
// addresses are compared, and both links are tested because the same control may be set in both.
void QV_View_ControlLink::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kDeleted && sender) {
        // A partner being destroyed must not be reached again.
        if (sender == static_cast<QV_Object*>(linkedControl1)) linkedControl1 = nullptr;
        if (sender == static_cast<QV_Object*>(linkedControl2)) linkedControl2 = nullptr;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// The first partner wins when both spots lie under the point, so the result never names two.
int QV_View_ControlLink::hitLinkedMatrixSpot(vecT<float> point) {
    if (partnerSpotHit(linkedControl1, point)) return kSpot1Hit;
    if (partnerSpotHit(linkedControl2, point)) return kSpot2Hit;
    return 0;
}

// Overwrites both flags, so a hit from an earlier gesture does not carry over.
void QV_View_ControlLink::runSpotTest(vecT<float> point) {
    const int hit = hitLinkedMatrixSpot(point);
    spot2Hit = (hit & kSpot2Hit) != 0;
    spot1Hit = (hit & kSpot1Hit) != 0;
}

// Starts a gesture. With the Control key it counts as a right click, which is forwarded or opens
// the link's own menu; otherwise the partners get the press. The result tells whether anything
// took it.
bool QV_View_ControlLink::mouseDown(vecT<float> point, uint32_t modifiers) {
    pressed = true;
    activeCountdown = kActiveTicks;
    pressPoint = lastPoint = point;
    // Command and the attribute cancel each other: either one alone reverses the first partner,
    // both together do not.
    inverseDrag = ((modifiers & QV_Keys::kCommand) != 0) != switchProportionalCtrl;
    bool handled = false;
    if ((modifiers & QV_Keys::kControl) != 0) {
        rightButton = true;
        if (forwardRightClick) {
            // A forwarded right click goes to one partner only, the one under the point, with the
            // first preferred where they overlap.
            if (insideBounds(linkedControl1, point)) handled = linkedControl1->mouseDown(point, modifiers);
            else if (insideBounds(linkedControl2, point)) handled = linkedControl2->mouseDown(point, modifiers);
        } else if (linkedControl1 || linkedControl2) {
            controlHost().beginMenu(this, &point, 0);
            // Starts out all null, since fewer than two parameters may be collected.
            QV_ParameterInfo* list[2] = {};
            addLockAndLearnMenu(0, host_, list, collectMenuParameters(list));
            handled = controlHost().showMenu(0) != 0;
        }
    } else {
        rightButton = false;
        // The hit flags must be fresh before the partners are asked for below.
        runSpotTest(point);
        // Both calls are made before their results are combined; a direct || would skip the second
        // partner once the first had taken the press.
        const bool first = reachesPartner1() && linkedControl1->handleMouseDown(point, modifiers);
        const bool second = reachesPartner2() && linkedControl2->handleMouseDown(point, modifiers);
        handled = first || second;
    }
    redraw();
    // When nobody takes the press the gesture ends here, and the active graphic lasts only until
    // the countdown runs out.
    if (!handled) {
        rightButton = false;
        pressed = false;
    }
    return handled;
}

bool QV_View_ControlLink::mouseDrag(vecT<float> point, uint32_t modifiers) {
    // A right-button gesture is swallowed, so moving the mouse after the menu changes no value.
    if (rightButton) return true;
    activeCountdown = kActiveTicks;
    lastPoint = point;
    // The point mirrored about the press: pressed at y = 100 and dragged to 130, the first partner
    // sees 70 and moves the other way by the same amount.
    const vecT<float> mirrored{2.0f * pressPoint.x - point.x, 2.0f * pressPoint.y - point.y};
    if (linkedControl1) linkedControl1->mouseDrag(inverseDrag ? mirrored : point, modifiers);
    if (linkedControl2) linkedControl2->mouseDrag(point, modifiers);
    redraw();
    return true;
}

void QV_View_ControlLink::mouseUp(vecT<float> point, uint32_t modifiers) {
    // The partners get the final position before the release. This has to come before rightButton
    // is cleared, because that flag is what makes mouseDrag ignore a right click.
    mouseDrag(point, modifiers);
    rightButton = false;
    pressed = false;
    if (reachesPartner1()) linkedControl1->handleMouseUp(point, modifiers);
    if (reachesPartner2()) linkedControl2->handleMouseUp(point, modifiers);
    redraw();
}

bool QV_View_ControlLink::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    activeCountdown = kActiveTicks;
    // A wheel turn has no press before it, so the spot flags are worked out here, from the host's
    // mouse position instead of the point passed in.
    runSpotTest(controlHost().getMousePosition());
    // Only the attribute reverses the wheel: Command keeps its meaning for the partners.
    const float sign = switchProportionalCtrl ? -1.0f : 1.0f;
    // Only the first partner gets the sign; the second always turns in the given direction.
    if (reachesPartner1()) linkedControl1->mouseWheel(point, sign * dx, sign * dy, modifiers, phase);
    if (reachesPartner2()) linkedControl2->mouseWheel(point, dx, dy, modifiers, phase);
    redraw();
    return true;
}

void QV_View_ControlLink::doubleClick(vecT<float> point, uint32_t modifiers) {
    // Tested again for this point, so the choice of partner does not depend on flags from an
    // earlier press.
    runSpotTest(point);
    if (reachesPartner1()) linkedControl1->handleDoubleClick(point, modifiers);
    if (reachesPartner2()) linkedControl2->handleDoubleClick(point, modifiers);
    redraw();
}

// The link accepts the pointer whatever the partners answer.
bool QV_View_ControlLink::mouseEnter(vecT<float> point, uint32_t modifiers) {
    if (linkedControl1) linkedControl1->mouseEnter(point, modifiers);
    if (linkedControl2) linkedControl2->mouseEnter(point, modifiers);
    return true;
}

void QV_View_ControlLink::mouseLeave() {
    if (linkedControl1) linkedControl1->mouseLeave();
    if (linkedControl2) linkedControl2->mouseLeave();
}

// The first partner is asked first. When it takes the key, the code below decides whether the
// second gets the same key, a copy of the value, or nothing; when it does not, the second partner
// and then the base class get their turn.
bool QV_View_ControlLink::handleKeyEvent(int character, uint32_t modifiers) {
    if (linkedControl1 && linkedControl1->handleKeyEvent(character, modifiers)) {
        // Typing a value goes on in the first partner; Return hands the result to the second.
        if ((character >= '0' && character <= '9') || character == '.' || character == ';') return true;
        const char* typed = getTypedEntry();
        // A minus inside an entry already begun belongs to the number and stays with the first
        // partner; without one it goes on to both like any other key.
        if (character == '-' && typed && typed[0] != '\0') return true;
        QV_ParameterInfo* first = portZeroParameter(linkedControl1);
        QV_ParameterInfo* second = portZeroParameter(linkedControl2);
        if ((character == QV_Keys::kReturn || character == '\n') && first && second) {
            // The first partner has already handled Return by now, so this reads the value it
            // holds after the entry.
            float value = linkedControl1->getValue(0);
            QV_STD::printMessage("setting %s to %f", second->longName, double(value));
            linkedControl2->ParameterValueSet(0, &value);
            return true;
        }
        // Other keys the first partner took are repeated for the second, whose answer does not
        // change the result.
        if (linkedControl2) linkedControl2->handleKeyEvent(character, modifiers);
        return true;
    }
    if (linkedControl2 && linkedControl2->handleKeyEvent(character, modifiers)) return true;
    return QV_ViewControl::handleKeyEvent(character, modifiers);
}

// Fills out, which needs room for two entries, and returns how many were set.
int QV_View_ControlLink::collectMenuParameters(QV_ParameterInfo** out) {
    int count = 0;
    for (QV_ViewControl* partner : {linkedControl1, linkedControl2}) {
        // The casts also give null for an unset partner, so this skips missing ones as well as
        // controls that are neither knob nor slider.
        if (!dynamic_cast<QV_View_Knob*>(partner) && !dynamic_cast<QV_View_Slider*>(partner)) continue;
        if (QV_ParameterInfo* parameter = portZeroParameter(partner)) out[count++] = parameter;
    }
    // Sorted by name, so the order does not depend on which partner is linked first: "Resonance",
    // "Cutoff" becomes "Cutoff", "Resonance".
    if (count == 2 && std::strcmp(out[0]->longName, out[1]->longName) > 0) std::swap(out[0], out[1]);
    return count;
}

void QV_View_ControlLink::timer() {
    if (activeCountdown <= 0) return;
    // Redraws only on the tick that reaches zero, when the active graphic has to disappear; the
    // ticks before it change nothing visible.
    if (--activeCountdown == 0) redraw();
}

void QV_View_ControlLink::draw(QV_Context* context) {
    if (!context) return;
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1, 0, 1);
    // Painted over the background, during a press and for as long as the countdown runs after the
    // last input.
    if (pressed || activeCountdown > 0)
        if (QV_Graphic* active = getGraphic(1)) active->paint(context, &bounds_, 0, 0, 1, 0, 1);
}

bool QV_View_ControlLink::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base class is called with open set to false, because the two submenus still have to be
    // added; the menu is shown at the end.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // The submenu ids are kept in the object because performMenuCommand needs them later to tell
    // which link a chosen control is meant for.
    menuId1 = menus->beginSubMenu(0, "Linked Control 1", 0, false);
    // The submenu is filled by the controls that answer this message; the current partner is
    // passed along with it.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLinkTargets, menuId1, linkedControl1);
    menuId2 = menus->beginSubMenu(0, "Linked Control 2", 0, false);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLinkTargets, menuId2, linkedControl2);
    if (open) menus->showMenu();
    return true;
}

bool QV_View_ControlLink::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || !item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // The item id holds two numbers: 0x00030007 means command 7 from submenu 3.
    const int code = int(uint32_t(item->id) & 0xFFFFu);
    if (code == kChooseCommand && (kind == kEditMenuKind || kind == 0)) {
        // The controls that answer the submenu's message carry the submenu in the item's upper half.
        const int menu = int(uint32_t(item->id) >> 16);
        QV_ViewControl** partner = nullptr;
        const char* line = nullptr;
        // An id of 0 means that the submenu has not been built yet, so it must not match an item
        // whose upper half is 0.
        if (menuId1 != 0 && menu == menuId1) {
            partner = &linkedControl1;
            line = "linked control 1: %s";
        } else if (menuId2 != 0 && menu == menuId2) {
            partner = &linkedControl2;
            line = "linked control 2: %s";
        }
        if (partner) {
            // The item's data is taken as a QV_ViewControl pointer without a check, so whoever
            // adds the item must store exactly that type. Choosing the link itself clears the
            // partner, since a link to itself would forward its events endlessly.
            auto* chosenControl = static_cast<QV_ViewControl*>(item->data);
            *partner = chosenControl == this ? nullptr : chosenControl;
            QV_STD::printMessage(line, *partner ? (*partner)->getName() : "");
            redraw();
            return true;
        }
    }
    if (code == kLockCommand && kind == 0) {
        // The check mark shows the state before the click, so an unchecked item means lock and a
        // checked one unlock. The one value is applied to both partners, which leaves them in the
        // same state.
        const bool lock = (item->flags & uint32_t(QV_IMenuBuilder::kChecked)) == 0;
        QV_View_Interface* engine = controlHost().getViewInterface();
        for (QV_ViewControl* partner : {linkedControl1, linkedControl2}) {
            QV_ParameterInfo* parameter = portZeroParameter(partner);
            if (!parameter || !dynamic_cast<QV_View_Knob*>(partner)) continue;
            if (engine) engine->setParameterLocked(parameter, lock);
            partner->redraw();
        }
        redraw();
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// Partners are written by name, the form in which setProperty reads them back.
void QV_View_ControlLink::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (!file) return;
    const char* name = getName();
    if (linkedControl1)
        std::fprintf(file, "\nPROPERTY control='%s' name='linkedControl1' id='1' value='%s'", name,
                     linkedControl1->getName());
    if (linkedControl2)
        std::fprintf(file, "\nPROPERTY control='%s' name='linkedControl2' id='1' value='%s'", name,
                     linkedControl2->getName());
    // Written only when switched off, as setProperty acts only on the value "no" for this name.
    if (!midiLearnable) std::fprintf(file, "\nPROPERTY control='%s' name='isMidiLearnable' id='1' value='no'", name);
}

void QV_View_ControlLink::setPartnerFromScript(QV_ViewControl** partner, int which, const char* value) {
    // The name is resolved at once and not kept, so the partner has to exist before the script
    // line that links it. A name that is not found, or that means the link itself, clears any
    // partner set before and prints a line.
    QV_ViewControl* found = findInspectorControl(value);
    *partner = found == this ? nullptr : found;
    if (!*partner)
        std::printf("WOOOPS... %s wants linkedControl%d %s, but it doesn't exist...\n", getName(), which, value);
}

void QV_View_ControlLink::setProperty(const char* name, int32_t id, const char* value) {
    if (name && value) {
        if (std::strcmp(name, "linkedControl1") == 0) setPartnerFromScript(&linkedControl1, 1, value);
        else if (std::strcmp(name, "linkedControl2") == 0) setPartnerFromScript(&linkedControl2, 2, value);
        else if (std::strcmp(name, "isMidiLearnable") == 0 && std::strcmp(value, "no") == 0) midiLearnable = false;
    }
    // The base class gets every property, including those handled above and calls with a null name
    // or value.
    QV_ViewControl::setProperty(name, id, value);
}
