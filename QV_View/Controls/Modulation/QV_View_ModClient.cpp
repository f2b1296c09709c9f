/*
 * Keeps a control's matrix spot tied to one depth parameter. The link message sets
 * modDepthParameter and modAssigner, and isSpotLive, which drawing, hit testing and editing
 * consult, depends on the former. Depth is read from and sent to the engine on demand. A drag runs
 * through MC_startMatrixDrag, MC_adjustMatrixParameter and MC_endMatrixDrag in that order, while
 * the wheel brackets its changes with a begin and an end. Clients and assigners hold bare pointers
 * to each other, so each side has to tell the other when it goes.
 */
#include "QV_View/Controls/Modulation/QV_View_ModClient.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Interface/QV_ModMatrixList.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
float currentValue(const QV_ViewControl& control, const QV_ParameterInfo* parameter) {
    QV_View_Interface* engine = control.controlHost().getViewInterface();
    return engine && parameter ? engine->getParameterValueFloat(parameter->ParamID, false) : 0.0f;
}

// The parameter must not be null, unlike in currentValue; callers test the link first.
void sendValue(const QV_ViewControl& control, const QV_ParameterInfo* parameter, float value) {
    if (QV_View_Interface* engine = control.controlHost().getViewInterface())
        engine->view_setParameter(parameter->ParamID, &value);
}

}  // namespace

QV_View_ModClient::QV_View_ModClient(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}

// Assigners keep bare pointers to this client, so each one that accepted it must drop it here.
QV_View_ModClient::~QV_View_ModClient() {
    for (QV_View_ModAssigner* assigner : registeredWith_) assigner->unregisterClient(this);
}

// Clears both references, so that neither the destructor nor the colour lookup reaches the dead
// assigner. The depth parameter is left linked.
void QV_View_ModClient::assignerGone(QV_View_ModAssigner* assigner) {
    registeredWith_.erase(assigner);
    if (modAssigner == assigner) modAssigner = nullptr;
}

void QV_View_ModClient::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // Data with this control's own ParamID links; no data with a negative argument releases. A
    // non-negative argument without data is passed over here, but the base still receives every
    // message.
    if (type == QV_ControlMessage::kModulationLink && !(argument >= 0 && !data)) {
        const QV_ParameterInfo* own = getParamInfo(0);
        if (data && own && own->ParamID == argument) {
            modDepthParameter = static_cast<QV_ParameterInfo*>(data);
            modAssigner = dynamic_cast<QV_View_ModAssigner*>(sender);
            redraw();
            // Remembered only when the assigner accepted the client. The set holds an assigner
            // once, however many link messages arrive, and a release does not remove it.
            if (modAssigner && modAssigner->registerClient(this)) registeredWith_.insert(modAssigner);
        } else if (!data && modDepthParameter) {
            modDepthParameter = nullptr;
            modAssigner = nullptr;
            redraw();
        }
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Fills entries 0 to 4, so the array needs room for five, and the result must match that number.
int QV_View_ModClient::getAttributeNames(QV_View_Property* out) {
    out[0] = QV_View_Property::floatValue("MatrixSpot X", &spotX, 0, 100, 90, 1);
    out[1] = QV_View_Property::floatValue("MatrixSpot Y", &spotY, 0, 100, 10, 1);
    out[2] = QV_View_Property::floatValue("MatrixSpot Radius", &spotRadius, 4, 30, 8, 0.2f);
    out[3] = QV_View_Property::floatValue("MatrixSpot Active", &spotActiveRadius, 5, 50, 10, 1);
    out[4] = QV_View_Property::yesNo("Enable MatrixSpot", &spotEnabled, true);
    return 5;
}

vecT<float> QV_View_ModClient::spotCentre() const {
    // The spot position is a percentage of the bounds: spotX 90 in a control 200 wide lies 180
    // from its left edge.
    return {bounds_.x + spotX * 0.01f * bounds_.w, bounds_.y + spotY * 0.01f * bounds_.h};
}

bool QV_View_ModClient::MC_hitMatrixSpot(vecT<float> point) const {
    if (!spotEnabled) return false;
    const vecT<float> centre = spotCentre();
    // Offsets are cut to whole units before squaring, and the edge itself misses. With radius 10,
    // offsets 6 and 8 give 100 and fail, while 6.9 and 7 give 36 + 49 = 85 and hit. This radius is
    // absolute, whereas the drawn one scales with the width.
    const int64_t dx = int32_t(point.x - centre.x);
    const int64_t dy = int32_t(point.y - centre.y);
    return dx * dx + dy * dy < int64_t(spotActiveRadius * spotActiveRadius);
}

bool QV_View_ModClient::isSpotLive() const { return isVisible(true) && modDepthParameter && spotEnabled; }

QV_ViewControl* QV_View_ModClient::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    QV_ViewControl* found = QV_ViewControl::getControlInPoint(point, relative, best);
    // A live spot wins over whatever the base search found, except in edit mode, where controls
    // are picked as usual.
    if (!controlHost().getEditMode() && isSpotLive() && MC_hitMatrixSpot(point)) return this;
    return found;
}

// Tries the assigner's own slot, then two shared colours. The result can still be null, which
// MC_drawMatrixSpot checks.
QV_Colour* QV_View_ModClient::beamColour() const {
    QV_Colour* colour = modAssigner ? modAssigner->findColourSlot("ModColour") : nullptr;
    if (!colour) colour = controlHost().drawingResources().findColour("ModMatrixBeamOver");
    if (!colour) colour = controlHost().drawingResources().findColour("orange");
    return colour;
}

QV_Colour* QV_View_ModClient::highlightColour() const {
    if (!modAssigner) return beamColour();
    QV_Colour* colour = modAssigner->findColourSlot("BeamHighlight");
    if (!colour) colour = modAssigner->findColourSlot("ModColour");
    if (!colour) colour = controlHost().drawingResources().findColour("ModMatrixBeamOver");
    if (!colour) colour = controlHost().drawingResources().findColour("white");
    return colour;
}

void QV_View_ModClient::MC_drawMatrixSpot(QV_Context* context) {
    if (!context || !isSpotLive()) return;
    if (QV_Colour* colour = beamColour()) context->setColour(colour);
    context->fillCircle(spotCentre(), spotDrawnRadius());
}

void QV_View_ModClient::drawOverlay(QV_Context* context) {
    if (context && isSpotLive())
        drawModulationDepth(context, 0, beamColour(), highlightColour(), currentValue(*this, modDepthParameter));
    QV_ViewControl::drawOverlay(context);
}

void QV_View_ModClient::drawModulationDepth(QV_Context*, int, QV_Colour*, QV_Colour*, float) {}

bool QV_View_ModClient::MC_resetMatrixParameter(vecT<float> point) {
    if (!MC_hitMatrixSpot(point) || !isSpotLive()) return false;
    // The undo step is added before the new value is sent, so that it can refer to the old one.
    addParameterUndo("Reset Parameter", modDepthParameter);
    sendValue(*this, modDepthParameter, modDepthParameter->defaultValue);
    return true;
}

bool QV_View_ModClient::MC_startMatrixDrag(vecT<float> point, bool fine) {
    if (!MC_hitMatrixSpot(point) || !isSpotLive()) return false;
    dragActive = true;
    dragFine = fine;
    lastDragPoint = point;
    addParameterUndo("Change Mod Depth", modDepthParameter);
    return true;
}

// Clamping makes moves stop at the range's ends: 95 plus 10 in a range up to 100 sends 100.
// Callers must have checked modDepthParameter.
void QV_View_ModClient::MC_moveDepth(float delta) {
    const float value = std::clamp(currentValue(*this, modDepthParameter) + delta, modDepthParameter->minValue,
                                   modDepthParameter->maxValue);
    sendValue(*this, modDepthParameter, value);
    redraw();
}

bool QV_View_ModClient::MC_adjustMatrixParameter(vecT<float> point) {
    if (!dragActive) return false;
    // The link can be released in mid-drag; the drag then goes on without sending anything.
    if (modDepthParameter)
        MC_moveDepth((lastDragPoint.y - point.y) * stepSize());
    else
        QV_STD::printMessage("QV_View_ModClient::MC_adjustMatrixParameter /w nullptr");
    // Each call measures from the previous point, so movement is not counted twice.
    lastDragPoint = point;
    return true;
}

bool QV_View_ModClient::MC_endMatrixDrag() {
    const bool wasActive = dragActive;
    dragActive = false;
    return wasActive;
}

bool QV_View_ModClient::MC_wheelMatrixParameter(vecT<float>, int steps, bool fine) {
    // The spot is tested against the host's mouse position; the point passed in is ignored.
    if (!MC_hitMatrixSpot(controlHost().getMousePosition()) || !isSpotLive()) return false;
    dragFine = fine;
    MC_moveDepth(float(steps) * stepSize());
    controlHost().undoSteps().setWheelUndoOpen(true);
    return true;
}

void QV_View_ModClient::MC_beginWheelGesture() {
    if (mouseActive_ || !takesWheel_ || !isSpotLive()) return;
    beginParameterGesture(*modDepthParameter, true);
    addParameterUndo("Change Mod Depth", modDepthParameter);
    // The id is kept because the link may change before the wheel stops, and the gesture must be
    // closed on the parameter it was opened for.
    wheelGestureParameter = modDepthParameter->ParamID;
}

void QV_View_ModClient::mouseWheelBegin() {
    QV_ViewControl::mouseWheelBegin();
    MC_beginWheelGesture();
}

void QV_View_ModClient::mouseWheelEnd() {
    // -1 means no depth gesture was opened. The id is cleared even without an engine, so a later
    // end cannot close it again.
    if (wheelGestureParameter >= 0) {
        if (QV_View_Interface* engine = controlHost().getViewInterface())
            engine->gesture(wheelGestureParameter, false);
        wheelGestureParameter = -1;
    }
    QV_ViewControl::mouseWheelEnd();
}

std::optional<QV_Menu::Menu> QV_View_ModClient::MC_createMenu(QV_ParameterInfo* parameter) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!parameter || !engine) return std::nullopt;
    QV_EditorServices* services = getHost();
    QV_Menu::Menu sub(services, std::string("remove modulation"), false, nullptr, 2);
    const QV_ModMatrixList* list = engine->getModMatrixList();
    for (const QV_ModMatrixList::Assignment& assignment : list->assignmentsOfTarget(parameter->ParamID)) {
        const std::string text = list->sourceName(assignment.source) + " (" + assignment.matrix.getModuleName() + ":" +
                                 std::to_string(assignment.destination + 1) + ")";
        const QV_ParameterInfo* dest =
            assignment.matrix.getDestinationParameter(QV_ModMatrixList::Dest, assignment.destination);
        // The assignment is copied for the later click, but modAssigner is read at that moment, so
        // a release in between only skips the reveal.
        sub.addAction(text, true, [this, assignment, dest]() {
            assignment.matrix.resetDestination(assignment.destination);
            if (dest && modAssigner && modAssigner->isShowMatrix())
                QV_View_ModAssigner::revealControlsBoundTo(controlHost().getRootViewControl(), dest);
        });
    }
    // A parameter without routings yields no menu at all, rather than an empty one.
    if (sub.getNumItems() == 0) return std::nullopt;
    std::optional<QV_Menu::Menu> menu(std::in_place, services, 0);
    menu->addSubMenu(std::move(sub));
    return menu;
}
