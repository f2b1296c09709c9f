/*
 * Builds the depth knob and source display inside the companion, binds them to parameters, and
 * keeps a modulation ring painted on another knob. Naming the target, by menu or stored property,
 * leads through setTarget and createSubViews to connectPorts, which finds the parameters by name
 * in the target's module. After that the depth knob's two ports drive the rest: its value port
 * redraws the target, and its active port, bound to the source, makes installDrawProc add or
 * remove the ring. The target pointer is the shared state, and the wiring does nothing useful
 * until it is set.
 */
#include "QV_View/Controls/Compound/QV_View_KnobModCompanion.h"

#include <cstring>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Base/QV_TypeChoiceMenu.h"
#include "QV_View/Input/QV_Exec.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_View_KnobModCompanion {

namespace {
// The order is fixed by drawRing, which reads slot 0 as the outer colour and slot 1 as the inner
// one.
const QV_ViewControl::SlotName kCompanionColours[] = {"Ring", "RingHighlight"};
constexpr int kKnobValuePort = QV_View_Knob::kValuePort;
constexpr int kKnobActivePort = QV_View_Knob::kActivePort;

// The port's current value; false when the port holds none.
bool companionPortValue(QV_ViewControl* control, int port, float* out) {
    // The port hands out an untyped pointer whose bytes are copied as a float, so this may be
    // asked only of ports that hold one. On failure out stays untouched, which is why the callers
    // preset it.
    const void* value = control ? control->getParameterValue(port) : nullptr;
    if (!value) return false;
    std::memcpy(out, value, sizeof *out);
    return true;
}

// Looks through the direct children in sibling order and goes by dynamic type, so an object of a
// derived class counts as a match too.
template <class Kind>
Kind* firstChildOf(const QV_ViewControl& parent) {
    for (QV_ViewControl* child = parent.getFirstChildControl(); child; child = child->getNextControl())
        if (auto* found = dynamic_cast<Kind*>(child)) return found;
    return nullptr;
}

// A null name matches nothing, which also keeps the comparison from reading through it.
bool sameName(const char* name, const std::string& wanted) { return name && wanted == name; }
}  // namespace

QV_ViewControl* Control::create(QV_ControlHost* host, const QV_Rect& bounds) { return new Control(host, bounds); }

Control::Control(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("KnobModCompanion");
    // The 2 is the number of entries in kCompanionColours; the two have to change together.
    initControl(0, 0, nullptr, 0, nullptr, 2, kCompanionColours, 0, nullptr, false);
}

Control::~Control() {
    // The knob would otherwise call a procedure whose owner is gone.
    if (targetKnob) targetKnob->eraseDrawProcedure(this);
}

// Searched anew at each call instead of being stored, so a sub-view that was deleted or replaced
// leaves no stale pointer behind.
QV_View_Knob* Control::depthKnob() const { return firstChildOf<QV_View_Knob>(*this); }

QV_View_Display* Control::sourceDisplay() const { return firstChildOf<QV_View_Display>(*this); }

// The first two message types end here and do not reach the base class. The deletion notice does
// both: it clears the pointer and is then passed on.
void Control::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kViewInitialized) {
        createSubViews();
        installDrawProc();
        return;
    }
    if (type == QV_ControlMessage::kModulatorsChanged) {
        installDrawProc();
        return;
    }
    // The knob is on its way out, so it is compared by address and not called. Once the pointer is
    // null, the destructor and installDrawProc leave the knob alone.
    if (type == QV_ControlMessage::kDeleted && sender && sender == static_cast<QV_Object*>(targetKnob))
        targetKnob = nullptr;
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

int Control::getAttributeNames(QV_View_Property* out) {
    // The properties hold the addresses of the ring's fields, so an edited value is what the next
    // drawRing passes on.
    out[0] = QV_View_Property::floatValue("Ring Radius", &ring.radius, 0, 999, 95, 1);
    out[1] = QV_View_Property::floatValue("Ring Width", &ring.width, 0, 50, 4, 1);
    out[2] = QV_View_Property::floatValue("Ring Range", &ring.range, -360, 360, 150, 1);
    return 3;
}

// Works in two steps: first the change actions on the depth knob's ports, then the parameter
// bindings. It can be called again at will, because actions already present are recognised by
// their key and existing bindings are kept.
void Control::connectPorts(QV_View_Knob* knob, QV_View_Display* display) {
    if (!targetKnob) {
        QV_STD::printMessage("QV_View_KnobModCompanion::reconnectPorts: Can't connect parameters without Target Knob.");
        return;
    }
    if (!knob || !display) return;
    // The companion's own address serves as the key, which keeps its actions apart from those of
    // other owners on the same port.
    const auto key = uint64_t(reinterpret_cast<uintptr_t>(this));
    if (!knob->hasPortExec(kKnobValuePort, key))
        knob->addPortExec(kKnobValuePort, {[this](QV_ControlHost*) {
                                               if (targetKnob) targetKnob->redraw();
                                               return QV_Exec::Repeat::No;
                                           },
                                           key, int32_t(QV_Exec::Kind::Always)});
    // This port carries the source, so a change may switch modulation on or off, and the ring
    // procedure has to be decided again, not merely redrawn.
    if (!knob->hasPortExec(kKnobActivePort, key))
        knob->addPortExec(kKnobActivePort, {[this](QV_ControlHost*) {
                                                installDrawProc();
                                                return QV_Exec::Repeat::No;
                                            },
                                            key, int32_t(QV_Exec::Kind::Always)});
    QV_ParameterInfo* knobSource = knob->getParamInfo(kKnobActivePort);
    QV_ParameterInfo* shownSource = display->getParamInfo(0);
    // One existing binding is enough to skip the search by name, so a hand-made or loaded
    // connection is not overwritten.
    if (knob->getParamInfo(kKnobValuePort) || knobSource || shownSource) {
        // Loaded bindings stay; only the two views of the source are made to agree.
        if (!knobSource && shownSource) knob->connectParameterPort(kKnobActivePort, shownSource);
        else if (knobSource && !shownSource) display->connectParameterPort(0, knobSource);
        return;
    }
    // The target's own parameter supplies both the name stem and the module to search in.
    QV_ParameterInfo* target = targetKnob->getParamInfo(kKnobValuePort);
    if (!target) {
        QV_STD::printMessage("QV_View_KnobModCompanion::createSubViews: Can't connect SubViews without Target Knob is "
                             "attached to parameter.");
        return;
    }
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    // A target whose long name is "Cutoff" leads to a search for "Cutoff Source" and "Cutoff
    // Depth".
    const std::string sourceName = std::string(target->longName) + " Source";
    const std::string depthName = std::string(target->longName) + " Depth";
    const int32_t count = engine->getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* parameter = engine->getParameterInfo(i, false);
        // Other modules may have parameters of the same name, so the module has to agree before
        // the names are compared.
        if (!parameter || parameter->moduleID != target->moduleID) continue;
        if (sameName(parameter->longName, sourceName) || sameName(parameter->shortName, sourceName)) {
            // The source goes to two places: the knob's active port, which decides about the ring,
            // and the display that shows it.
            knob->connectParameterPort(kKnobActivePort, parameter);
            display->connectParameterPort(0, parameter);
        } else if (sameName(parameter->longName, depthName) || sameName(parameter->shortName, depthName)) {
            knob->connectParameterPort(kKnobValuePort, parameter);
        }
    }
}

// Keeps the children when both a knob and a display are among them, as after loading a saved
// setup. An incomplete set is removed whole and built afresh, since connectPorts needs both.
void Control::createSubViews() {
    if (!targetKnob) {
        QV_STD::printMessage("QV_View_KnobModCompanion::createSubViews: Can't create SubViews without Target Knob.");
        return;
    }
    if (getFirstChildControl()) {
        QV_View_Knob* knob = depthKnob();
        QV_View_Display* display = sourceDisplay();
        if (knob && display) {
            connectPorts(knob, display);
            installDrawProc();
            return;
        }
        QV_STD::printMessage("QV_View_KnobModCompanion::handleViewInitialized: Deleteing all containing views. Setup is "
                             "incomplete.");
        // The editor must not keep a sub-view about to go as its hover control or in its selection list.
        QV_ViewControl* hover = controlHost().getHoverControl();
        // The climb starts at the hover control's parent, so it finds sub-views at any depth,
        // while a pointer resting on the companion itself changes nothing.
        for (QV_Tree* above = hover ? hover->parent : nullptr; above; above = above->parent)
            if (above == this) {
                controlHost().setHoverControl(controlHost().getRootViewControl());
                break;
            }
        // Each child goes alone: the first child owns its following siblings.
        std::vector<QV_ViewControl*> detached;
        while (QV_ViewControl* child = getFirstChildControl()) {
            QV_Tree::unlink(child);
            detached.push_back(child);
        }
        // Placed after the unlinking and before the deletes: the old children are out of the tree,
        // but pointers to them still lead to living objects while the selection changes.
        controlHost().selectControl(this, false);
        for (QV_ViewControl* child : detached) delete child;
    }
    QV_ViewControl* knob = QV_View_Knob::create(host_, {2, 2, 15, 24});
    if (!knob) return;
    QV_ViewControl* display = QV_View_Display::create(host_, {28, 4, 79, 20});
    // The knob has not been added to the tree yet, so nothing else would free it on this path.
    if (!display) {
        delete knob;
        return;
    }
    addControl(knob, kAllLayers, true);
    addControl(display, kAllLayers, true);
    // The casts rely on each create call returning an object of its own class.
    connectPorts(static_cast<QV_View_Knob*>(knob), static_cast<QV_View_Display*>(display));
}

// Has three outcomes. A source other than 0 installs the ring, a source of 0 removes it, and a
// port without a value leaves the procedure as it was. The target is redrawn in each case.
void Control::installDrawProc() {
    if (!targetKnob) return;
    float source = 0.0f;
    if (companionPortValue(depthKnob(), kKnobActivePort, &source)) {
        if (source != 0.0f) {
            // One procedure per companion: inserting again only replaces it.
            targetKnob->insertDrawProcedure(this, [](QV_View_Knob* knob, void* owner, QV_Context* context) {
                static_cast<Control*>(owner)->drawRing(knob, context);
            });
        } else {
            targetKnob->eraseDrawProcedure(this);
        }
    }
    targetKnob->redraw();
}

// Runs inside the target knob's drawing, reached through the owner pointer given to
// insertDrawProcedure. Colours and depth are read again on each call, so nothing has to be
// notified when a colour changes.
void Control::drawRing(QV_View_Knob* knob, QV_Context* context) {
    ring.outer = getColour(0);
    ring.inner = getColour(1);
    QV_View_Knob* depth = depthKnob();
    float value = 0.0f;
    const QV_ParameterInfo* depthParameter = depth ? depth->getParamInfo(kKnobValuePort) : nullptr;
    // Maps the depth parameter's range onto -100 to 100: with a range of -1 to 1, a value of 0.5
    // gives 1.5 / 2 * 200 - 100 = 50. Equal limits are skipped to avoid dividing by zero, and the
    // ring then keeps its last depth.
    if (depthParameter && companionPortValue(depth, kKnobValuePort, &value) &&
        depthParameter->maxValue != depthParameter->minValue)
        ring.depth = (value - depthParameter->minValue) / (depthParameter->maxValue - depthParameter->minValue) * 200.0f -
                     100.0f;
    float current = 0.0f;
    if (knob && companionPortValue(knob, kKnobValuePort, &current)) {
        QV_Rect bounds;
        knob->copyBounds(&bounds);
        QV_View_Knob::paintModRing(context, bounds, knob->getParamInfo(kKnobValuePort), ring, current);
    }
}

void Control::setTarget(QV_View_Knob* knob) {
    // The old target has to lose its procedure before the pointer is overwritten; afterwards the
    // destructor could no longer reach it.
    if (targetKnob && targetKnob != knob) targetKnob->eraseDrawProcedure(this);
    targetKnob = knob;
    // The sub-views come first because installDrawProc reads the source from the depth knob.
    createSubViews();
    installDrawProc();
}

bool Control::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // False makes the base class add its entries without showing the menu; it is shown below, once
    // the companion's own entries are in it.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    QV_addTypeChoiceMenu(*this, *menus, "Attach Knob", "Knob", targetKnob, kAttachKnobCommand);
    menus->addMenuItem(0, kConnectParameterItem, "Connect Parameter", 0, 0, nullptr);
    return open ? menus->showMenu() != 0 : true;
}

bool Control::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind != kEditMenuKind || !item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // The low 16 bits hold the command, so the entries of the knob list can share one command and
    // differ in the upper bits.
    const int code = item->id & 0xFFFF;
    if (code == kAttachKnobCommand) {
        auto* chosenControl = static_cast<QV_ViewControl*>(item->data);
        // Type name and dynamic type both have to agree, so a derived knob that reports another
        // type name is not accepted.
        if (chosenControl && std::strcmp(chosenControl->getTypeName(), "Knob") == 0)
            if (auto* knob = dynamic_cast<QV_View_Knob*>(chosenControl)) setTarget(knob);
        redraw();
        return true;
    }
    // The low half of 0x10005 is 5. Another id with the same low half is refused here and not
    // handed to the base class.
    if (code == 5) {
        if (item->id != kConnectParameterItem) return false;
        connectPorts(depthKnob(), sourceDisplay());
        installDrawProc();
        redraw();
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void Control::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    // The target is saved by name, so setProperty can find it again only if that name is still in
    // use at loading.
    if (file && targetKnob)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='1' value='%s'", getName(), "TargetKnob",
                     targetKnob->getName());
}

void Control::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value || std::strcmp(name, "TargetKnob") != 0) return;
    QV_GuiObject* found = QV_GuiObject::findObjectByName(controlHost().getRootViewControl(), value);
    // The cast gives null both for a missing control and for one of another type; found tells the
    // two apart for the message.
    if (auto* knob = dynamic_cast<QV_View_Knob*>(found)) {
        setTarget(knob);
    } else if (found) {
        QV_STD::printMessage("ERROR[QV_View_KnobModCompanion::setProperty]: Found control of name '%s' if not of type "
                             "QV_View_Knob.",
                             value);
    } else {
        QV_STD::printMessage("ERROR[QV_View_KnobModCompanion::setProperty]: Can't find control of name '%s'.", value);
    }
}

}  // namespace QV_View_KnobModCompanion
