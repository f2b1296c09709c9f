/*
 * Holds the state behind a segment envelope control: its record, the selected segment, three shape
 * switches and the link between an envelope and another control that magnifies it. Code here
 * reaches the data through Envelope, which points at the control's own record or, while it
 * magnifies, at the source's, so an edit on either side changes the same memory. A change of shape
 * stores an undo step, writes the record, sends it and redraws the linked controls;
 * reflectShapeListeners then brings the switches into line. The links are raw pointers, so the
 * destructor clears them in the controls that remain.
 */
#include "QV_View/Controls/Envelopes/QV_View_SegmentEnvelope.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kEnvelopeStyles[] = {QV_ParamStyle::k_binary};
const QV_PortDescriptor kEnvelopePorts[] = {{0, "Envelope", 1, kEnvelopeStyles}};
constexpr int32_t kEnvelopeShapeListenerStyles[] = {QV_ParamStyle::k_integer, QV_ParamStyle::k_float};
const QV_PortDescriptor kEnvelopeShapeListenerPorts[] = {{0, "Saw Shape", 2, kEnvelopeShapeListenerStyles},
                                                         {1, "Square Shape", 2, kEnvelopeShapeListenerStyles},
                                                         {2, "Triangle Shape", 2, kEnvelopeShapeListenerStyles}};
const QV_ViewControl::SlotName kEnvelopeColours[] = {"Background",   "Border", "SeglineLeft", "SeglineRight", "Line",
                                                     "LineSelected", "Fill",   "Tool",        "ToolSelected"};
const QV_ViewControl::SlotName kEnvelopeGraphics[] = {"Background"};

// Every live segment envelope: a control that goes unlinks whoever still points at it, whichever link made that.
std::vector<QV_View_SegmentEnvelope*>& liveSegmentEnvelopes() {
    static std::vector<QV_View_SegmentEnvelope*> live;
    return live;
}

// The profile flags in table order: hover highlight, handles, tools, handle drags paint, body drags the curve,
// context shape menu, wheel ratchet, context drags the ratchet, wheel shape.
constexpr bool kEnvelopeProfileFlags[QV_View_SegmentEnvelope::kProfileCount][9] = {
    {true, false, false, false, false, false, false, false, false},
    {true, true, false, true, false, false, false, false, false},
    {false, true, true, true, false, false, false, false, false},
    {false, true, false, false, true, false, false, true, true},
    {false, true, false, false, true, true, true, false, false},
};

}  // namespace

const QV_View_Property::NameCell QV_View_SegmentEnvelope::profileNames[kProfileCount + 1] = {
    "select only", "level+select", "hover tools", "mouse all", "mouse+menu", ""};

QV_View_SegmentEnvelope::QV_View_SegmentEnvelope(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    record.setInitialValues();
    initControl(0, 1, kEnvelopePorts, 3, kEnvelopeShapeListenerPorts, 9, kEnvelopeColours, 1, kEnvelopeGraphics, false);
    setNumberedName("SegmentEnvelope");
    // From here on the destructors of other envelopes can find this control and clear its links to
    // them.
    liveSegmentEnvelopes().push_back(this);
}

QV_View_SegmentEnvelope::~QV_View_SegmentEnvelope() {
    std::vector<QV_View_SegmentEnvelope*>& live = liveSegmentEnvelopes();
    // The control takes itself off the list first, so the loop below touches only the controls
    // that remain.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (QV_View_SegmentEnvelope* other : live) {
        // Both directions are checked, since this control may be the source of one envelope and
        // the magnifier of another.
        if (other->magnifySource == this) other->detachFromSource();
        if (other->magnifier == this) other->magnifier = nullptr;
    }
}

QV_ViewControl* QV_View_SegmentEnvelope::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_SegmentEnvelope(host, bounds);
}

void QV_View_SegmentEnvelope::detachFromSource() {
    // The source's record goes with it: the magnifier shows its own again.
    magnifySource = nullptr;
    // Envelope must leave the source's record before that memory goes. The step and the selection
    // are dropped with it, because they were indexes into that record.
    Envelope = &record;
    magnifyStep = -1;
    selectedSegment = -1;
    // No redraw here: this runs while the tree may be going, and the next paint shows the own record anyway.
}

void QV_View_SegmentEnvelope::setParameterValue(int port, const void* value) {
    if (port == 0) {
        QV_ParameterPort* envelopePort = portAt(0);
        if (!envelopePort || !takeValueOnThisThread(*envelopePort, value)) return;
        const QV_ParameterInfo* parameter = envelopePort->parameter;
        // maxValue is read as the parameter's size in bytes. A smaller value is refused as a
        // whole, because the memcpy below takes a full record and would read past its end.
        if (value && parameter && parameter->maxValue < float(sizeof(QV_SegmentEnvelopeRecord))) {
            QV_STD::printMessage("QV_View_SegmentEnvelope: parameter %s holds %.0f bytes, not a segment envelope",
                                 parameter->shortName, double(parameter->maxValue));
            return;
        }
        // Writes through Envelope, so a value arriving at a magnifier lands in the source's
        // record. The pointer sendRecord passes is Envelope itself and needs no copy.
        if (value && value != Envelope) std::memcpy(Envelope, value, sizeof(QV_SegmentEnvelopeRecord));
        applyParameterValue(0, value);
    }
    reflectShapeListeners();
}

void QV_View_SegmentEnvelope::reflectShapeListeners() {
    // Setting a switch can call back into listenerValueChanged; while this flag is up such calls
    // return at once instead of being taken for user input.
    reflectBusy = true;
    // Without a valid selection the shape is -1, which matches no switch and turns all three off.
    // With shape 1 they are set to 0, 1, 0.
    const int shape = selectedSegment >= 0 && selectedSegment < QV_SegmentEnvelopeRecord::kCells
                          ? Envelope->shape[selectedSegment]
                          : -1;
    for (int k = 0; k < 3; ++k) {
        QV_ListenerRecord* listener = getListener(k);
        if (!listener || !listener->source) continue;
        const float on = shape == k ? 1.0f : 0.0f;
        listener->source->setParameterValue(listener->sourcePortIndex(), &on);
    }
    reflectBusy = false;
}

void QV_View_SegmentEnvelope::listenerValueChanged(int index, void* value, QV_ListenerRecord* listener) {
    (void)listener;
    if (reflectBusy) return;
    float v = 0.0f;
    if (value) std::memcpy(&v, value, sizeof v);
    // Switch k stands for shape k. Only a switch going on picks a shape; one going off leaves the
    // record alone.
    if (v != 0.0f && index >= 0 && index < 3) {
        if (selectedSegment < 0) {
            QV_STD::printMessage("QV_View_SegmentEnvelope::listenerValueChanged but selectedSegment is -1");
        } else if (activeSegment(selectedSegment)) {
            // The undo step has to be taken before the write, or it would hold the new shape.
            pushParameterUndo(0);
            Envelope->shape[selectedSegment] = index;
            sendRecord();
            redrawLinked();
        }
    }
    // Runs even if nothing was changed: switching off the current shape's switch turns it on
    // again, and switching one on without a selection turns it off.
    reflectShapeListeners();
}

void QV_View_SegmentEnvelope::setMagnifyStep(QV_View_SegmentEnvelope* source, int step) {
    QV_STD::printMessage("QV_View_SegmentEnvelope::setMagnifyStep %d", step);
    magnifySource = source;
    magnifyStep = selectedSegment = step;
    // A magnifier works directly on the source's own record and keeps no copy; a null source
    // returns it to its own.
    Envelope = source ? &source->record : &record;
    // A negative step sets the link and clears the selection, but doesn't bring the control into
    // view or redraw it.
    if (step < 0) return;
    requestReveal();
    redraw();
    reflectShapeListeners();
}

void QV_View_SegmentEnvelope::showSegmentValue(const char* label, float value) {
    QV_InfoDisplayRecord* info = controlHost().getInfoDisplayRecord(0);
    if (!info || !getParamInfo(0)) return;
    info->source = moduleOfPort(0);
    info->setLabel(label);
    char text[32];
    QV_STD::snprintf(text, sizeof text, "%f", double(value));
    info->setValueText(text);
    controlHost().postInfoDisplayRecord(0, true);
}

void QV_View_SegmentEnvelope::applyUsageProfile() {
    // An unknown profile leaves the flags as they are.
    if (usageProfile < 0 || usageProfile >= kProfileCount) return;
    // The columns are read by position, so this list and the table must be changed together.
    // toolDragPaints has no column and is off in all profiles.
    const bool* f = kEnvelopeProfileFlags[usageProfile];
    hoverHighlight = f[0];
    showHandles = f[1];
    showTools = f[2];
    handleDragPaints = f[3];
    bodyDragsCurve = f[4];
    contextShapeMenu = f[5];
    wheelRatchet = f[6];
    contextDragsRatchet = f[7];
    wheelShape = f[8];
    toolDragPaints = false;
}

int QV_View_SegmentEnvelope::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("usage profile", &usageProfile, 0, 4, 2, profileNames);
    out[n++] = P::floatValue("handle width", &handleWidth, 8, 100, 20, 1);
    out[n++] = P::floatValue("handle height", &handleHeight, 4, 100, 10, 1);
    // Declared at the size a new control starts with, so that a script reloads what it wrote.
    out[n++] = P::floatValue("tool size", &toolSize, 10, 100, 10, 1);
    out[n++] = P::floatValue("magnify inset", &magnifyInset, 0, 200, 40, 1);
    out[n++] = P::floatValue("hexagonClip", &hexagonClip, 0, 50, 0, 0.1f);
    return n;
}

void QV_View_SegmentEnvelope::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    // The link is saved by the other control's name, which setProperty looks up again, so it is
    // restored only if a control of that name is in the tree by then.
    if (file && magnifier)
        std::fprintf(file, "\nPROPERTY control='%s' name='magnifier' id='%d' value='%s'", getName(), 0,
                     magnifier->getName());
}

void QV_View_SegmentEnvelope::setProperty(const char* name, int32_t id, const char* value) {
    if (name && value && std::strcmp(name, "magnifier") == 0) {
        QV_ViewControl* root = controlHost().getRootViewControl();
        if (QV_GuiObject* found = root ? QV_GuiObject::findObjectByName(root, value) : nullptr) {
            // A name that belongs to another kind of control clears the magnifier, and the
            // property still counts as handled. Only a name that isn't found goes on to the base
            // class.
            magnifier = dynamic_cast<QV_View_SegmentEnvelope*>(found);
            if (magnifier) magnifier->setMagnifyStep(this, magnifyStep);
            return;
        }
    }
    QV_ViewControl::setProperty(name, id, value);
}

bool QV_View_SegmentEnvelope::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    QV_ViewControl::performEditMenu(point, false);
    if (!isMagnifier()) {
        const int sub = menus->beginSubMenu(0, "Magnified View", 0, false);
        // Depth first, children before the following siblings.
        QV_ViewControl* const root = controlHost().getRootViewControl();
        // Walks the tree without recursion: down to the first child if there is one, otherwise up
        // until a control has a next sibling. The climb stops at the root, so the root's own
        // siblings are not visited.
        QV_ViewControl* node = root;
        while (node) {
            auto* envelope = dynamic_cast<QV_View_SegmentEnvelope*>(node);
            // Leaves out this control, which can't magnify itself, and controls marked as
            // disposed.
            if (envelope && envelope != this && (envelope->getEditFlags() & kEditDisposed) == 0) {
                const int flags = envelope == magnifier ? QV_IMenuBuilder::kCheckable | QV_IMenuBuilder::kChecked : 0;
                // The item's data is the envelope itself, so the chosen control needn't be looked
                // up by name.
                menus->addMenuItem(sub, kMagnifiedViewCommand, envelope->getName(), 0, flags, envelope);
            }
            if (QV_ViewControl* child = node->getFirstChildControl()) {
                node = child;
                continue;
            }
            while (node && node != root && !node->getNextControl()) node = node->getParentControl();
            node = node && node != root ? node->getNextControl() : nullptr;
        }
    }
    if (open) menus->showMenu();
    return true;
}

void QV_View_SegmentEnvelope::moveMagnifierTo(int segment) {
    // Called on the magnifier: the source selects the segment and this control shows it.
    QV_View_SegmentEnvelope* source = magnifySource;
    if (!source) return;
    source->selectedSegment = segment;
    setMagnifyStep(source, segment);
    // Both controls are redrawn here because setMagnifyStep returns before its own redraw when the
    // segment is negative, and it doesn't redraw the source at all.
    source->redraw();
    redraw();
    source->reflectShapeListeners();
    reflectShapeListeners();
}

// The counterpart of moveMagnifierTo, called on the source: the selection is made here and the
// magnifier, if there is one, follows. Redrawing this control is left to the caller.
void QV_View_SegmentEnvelope::selectForMagnifier(int segment) {
    selectedSegment = segment;
    if (magnifier) magnifier->setMagnifyStep(this, segment);
}

// An edit can start on either side of the link, and both sides show the same record, so both have
// to be painted again.
void QV_View_SegmentEnvelope::redrawLinked() {
    redraw();
    if (magnifySource) magnifySource->redraw();
    if (magnifier) magnifier->redraw();
}

void QV_View_SegmentEnvelope::sendRecord() {
    // On a magnifier this sends the source's record through the magnifier's own port. Without a
    // parameter on port 0 the edit stays in the record and nothing is sent.
    if (getParamInfo(0)) ParameterValueSet(0, reinterpret_cast<float*>(Envelope));
}
