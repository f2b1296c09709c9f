/*
 * Draws the output jack of a patch cable and runs the drag that starts at it. A press fixes one
 * end at the jack's centre and registers the control as an overlay, each drag step moves the other
 * end and invalidates the old and the new place, and the release looks up the control under the
 * pointer. A plain drag hands this output's name and colour to an input jack; a Control drag
 * broadcasts a new source for existing cables instead. The control's name carries the source, so
 * renaming it changes what it serves.
 */
#include <chrono>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WireGeometry.h"
#include "QV_View/Controls/Cables/QV_WirePaint.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

const QV_ViewControl::SlotName kWireOutColours[] = {"Ring", "Inner", "Wire"};
const QV_ViewControl::SlotName kWirePlugGraphic[] = {"WirePlug"};
// Index of "Wire" in kWireOutColours; the two must change together.
constexpr int kOutWireSlot = 2;
constexpr size_t kWirePrefixLength = 5;  // "Wire@"

int64_t wireSteadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

QV_WireShared& QV_WireShared::get() {
    // Built on the first call and kept until the process ends; its fields have no lock.
    static QV_WireShared shared;
    return shared;
}

int64_t QV_WireShared::now() const { return clock ? clock() : wireSteadyMicroseconds(); }

QV_View_WireOut::QV_View_WireOut(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    initControl(0, 0, nullptr, 0, nullptr, 3, kWireOutColours, 1, kWirePlugGraphic, false);
    setName("Wire Out");
}

// A control destroyed in mid-drag is still registered by mouseDown, so it has to leave the overlay
// list here.
QV_View_WireOut::~QV_View_WireOut() { controlHost().removeOverlay(this); }

QV_ViewControl* QV_View_WireOut::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_WireOut(host, bounds);
}

void QV_View_WireOut::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // Outputs take no part in the control messages; only the object root's own bookkeeping (a registry going away)
    // is kept, so that a destroyed registry is never unregistered from.
    QV_Object::receiveMessage(sender, type, argument, data);
}

std::string QV_View_WireOut::sourceName() const {
    const char* name = getName();
    // The prefix is checked before it is skipped, so a shorter or differently named control, such
    // as "Wire Out" from the constructor, yields an empty source name.
    if (!name || std::strncmp(name, "Wire@", kWirePrefixLength) != 0) return {};
    return name + kWirePrefixLength;
}

void QV_View_WireOut::reconnectParameters(int module, bool withSiblings) {
    QV_ViewControl::reconnectParameters(module, withSiblings);
    QV_ViewControl* prototype = getPartner();
    // Without a partner there is no prefix to take over, so name and label stay as they are.
    if (!prototype) return;
    QV_STD::printMessage("reassigning %s", prototype->getName());
    QV_View_Interface* engine = controlHost().getViewInterface();
    const QV_ModuleInfo* info = engine ? engine->getModuleInfo(module) : nullptr;
    std::string name(prototype->getName());
    // The partner supplies just its first five characters, the module the rest: partner "Wire@Old"
    // and long name "New" give "Wire@New". strnlen bounds the read because longName may fill its
    // array without a terminating zero. With no module info the name is the bare prefix.
    name = name.substr(0, kWirePrefixLength) + (info ? std::string(info->longName, strnlen(info->longName, sizeof info->longName)) : "");
    QV_STD::printMessage("to %s", name.c_str());
    // Names are cut to 31 characters, which leaves 26 for the source after the prefix.
    setName(name.substr(0, 31));
    setLabelText(name.size() > kWirePrefixLength ? name.c_str() + kWirePrefixLength : "");
}

void QV_View_WireOut::setWireColour(QV_Colour* colour) { setColour(colour, kOutWireSlot); }

QV_Colour* QV_View_WireOut::getWireColour() const { return getColour(kOutWireSlot); }

void QV_View_WireOut::getPaintBounds(QV_Rect* out) {
    if (!out) {
        QV_STD::printMessage("Not funny! Do not pass NULL please!");
        return;
    }
    *out = pathCount > 0 ? QV_WireGeometry::pathBounds(path, pathCount, 0.0f) : getBounds();
}

// With recompute false this invalidates the stored path as it is, which is how the old picture
// gets erased before an end moves. With true it rebuilds from dragStart and dragEnd first, so both
// must be set by then.
void QV_View_WireOut::updatePath(bool recompute) {
    if (recompute) QV_WireGeometry::buildWirePath(path, dragStart, dragEnd, &pathCount);
    if (pathCount > 0) controlHost().invalidateRect(QV_WireGeometry::pathBounds(path, pathCount, 8.0f));
}

void QV_View_WireOut::draw(QV_Context* context) { drawWireJack(*this, context); }

void QV_View_WireOut::drawAsOverlay(QV_Context* context) {
    if (!context) return;
    if (QV_Colour* wire = getWireColour()) context->setColour(wire);
    // Moving all cables shows a plain straight line, even though mouseDrag keeps the curve up to
    // date too.
    if (moveAll || pathCount == 0) {
        context->drawLine(dragStart, dragEnd, 5.0f);
        return;
    }
    const QV_Rect* clip = context->getClipRect();
    QV_WirePaint::paintWireInStyle(clip ? *clip : getBounds(), context, path, pathCount, getWireColour());
}

void drawWireJack(QV_ViewControl& control, QV_Context* context) {
    if (!context) return;
    const QV_Rect b = control.getBounds();
    // The layers go from back to front, and each is skipped when its graphic or colour is missing.
    if (QV_Graphic* plug = control.getGraphic(0)) plug->paint(context, &b, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* ring = control.getColour(0)) {
        context->setColour(ring);
        context->fillRect(b);
    }
    if (QV_Colour* inner = control.getColour(1)) {
        context->setColour(inner);
        // The inset is half the stroke width, so a centred stroke stays inside the bounds: x 10
        // and width 20 give a line from 10.5 to 29.5 that covers 10 to 30.
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
}

QV_Colour* wireCableColour(const QV_ViewControl& control, int index) {
    char name[24];
    // The double modulo also brings negative indices into range: -1 becomes 5 and gives "WireC6",
    // 6 becomes 0 and gives "WireC1".
    std::snprintf(name, sizeof name, "WireC%d", (index % 6 + 6) % 6 + 1);
    return control.controlHost().drawingResources().findColour(name);
}

vecT<float> wireJackCentre(const QV_ViewControl& control) {
    const QV_Rect b = control.getBounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
}

bool QV_View_WireOut::mouseDown(vecT<float> point, uint32_t modifiers) {
    QV_WireShared& shared = QV_WireShared::get();
    shared.cableDrag = true;
    dragStart = wireJackCentre(*this);
    dragEnd = point;
    // An exact comparison: Control together with another modifier starts an ordinary new cable.
    if (modifiers == QV_Keys::kControl) {
        int wires = 0;
        // The count goes to the log and decides nothing; it stays 0 if no receiver writes to it.
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireCount, 0, &wires);
        QV_STD::printMessage("numWires: %d", wires);
        moveAll = true;
    } else {
        moveAll = false;
        colourIndex = shared.nextColour();
        // When the theme lacks the colour, the cable keeps its previous one on screen, yet
        // colourIndex has moved on and is what the input receives.
        if (QV_Colour* colour = wireCableColour(*this, colourIndex)) setWireColour(colour);
        updatePath(true);
        redraw();
    }
    controlHost().addOverlay(this, true, false);
    return true;
}

namespace {

// The straight line counts as a path of two points; the margin of 8 leaves room for its width of
// 5.
QV_Rect wireLineBox(vecT<float> a, vecT<float> b) {
    const vecT<float> ends[2] = {a, b};
    return QV_WireGeometry::pathBounds(ends, 2, 8.0f);
}

}  // namespace

bool QV_View_WireOut::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (moveAll) {
        // The line's old box must be invalidated before dragEnd changes, otherwise its last
        // position would remain on screen. The second call covers the new position.
        controlHost().invalidateRect(wireLineBox(dragStart, dragEnd));
        dragEnd = point;
        updatePath(true);
        controlHost().invalidateRect(wireLineBox(dragStart, dragEnd));
        return true;
    }
    // Same order for the curve: the old path is invalidated while it is still stored, then
    // replaced.
    updatePath(false);
    dragEnd = point;
    updatePath(true);
    return true;
}

void QV_View_WireOut::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_ViewControl* root = controlHost().getRootViewControl();
    QV_ViewControl* target = root ? root->getControlInPoint(point, false, nullptr) : nullptr;
    // An empty type name stands for no control under the pointer, so the comparisons below simply
    // fail.
    const char* targetType = target ? target->getTypeName() : "";
    if (moveAll) {
        controlHost().invalidateRect(wireLineBox(dragStart, dragEnd));
        const bool onOutput = std::strcmp(targetType, "Wire Out") == 0;
        // A release anywhere but on an output sends null in place of a name.
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireSourceMoved, 0,
                   onOutput ? const_cast<char*>(target->getName()) : nullptr);
    } else {
        updatePath(true);
        if (std::strcmp(targetType, "Wire In") == 0) {
            char index[24];
            std::snprintf(index, sizeof index, "%d", colourIndex);
            // The full name is passed, prefix included. The colour travels as decimal text because
            // properties take strings.
            target->setProperty("WireUp!", 0, getName());
            target->setProperty("WireColor", 0, index);
        }
    }
    // Cleared after the messages and properties above, so code they run still sees a cable drag in
    // progress. moveAll goes last, since the branch above depends on it.
    QV_WireShared::get().cableDrag = false;
    controlHost().removeOverlay(this);
    moveAll = false;
}

QV_IMenuBuilder* beginWireEditMenu(QV_ViewControl& control, vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = control.controlHost().getMenuBuilder();
    // With open false nothing is begun, and the caller appends to a menu that is already being
    // built.
    if (menus && open) {
        menus->beginMenu(&control, point.x, point.y, QV_ViewControl::kEditMenuKind);
        menus->addMenuItem(0, 0, control.getName(), 0, 0, nullptr);
    }
    return menus;
}

bool QV_View_WireOut::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginWireEditMenu(*this, point, open);
    if (!menus) return false;
    // Passes false because the menu was begun above, or by the caller, and must not be begun
    // again.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    QV_View_WireIn* wire = QV_WireShared::get().menuWire;
    // With no menuWire the list is null, the loop is skipped and no source is offered.
    const std::vector<std::string>* names = wire ? wire->menuSourceNames() : nullptr;
    QV_ViewControl* root = controlHost().getRootViewControl();
    for (size_t k = 0; names && k < names->size(); ++k) {
        const std::string name = "Wire@" + (*names)[k];
        // A source that already has an output under this root is left out, so the menu does not
        // offer a second jack of the same name.
        if (QV_GuiObject::findObjectByName(root, name.c_str())) {
            QV_STD::printMessage("%s already exists", name.c_str());
            continue;
        }
        // Every source shares one id, so performMenuCommand tells them apart by text. The last
        // argument points into the input's own list, which must not change while the menu is in
        // use.
        menus->addMenuItem(0, int(1u << 16) | 5, (*names)[k].c_str(), 0, 0, const_cast<std::string*>(&(*names)[k]));
    }
    return open ? menus->showMenu() : true;
}

bool QV_View_WireOut::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (chosen && item && kind == kEditMenuKind && item->id == (int(1u << 16) | 5) && item->text) {
        const std::string name = std::string("Wire@") + item->text;
        QV_STD::printMessage("%s", name.c_str());
        setName(name.substr(0, 31));
    }
    // The base class gets the command in every case, also after a rename.
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
