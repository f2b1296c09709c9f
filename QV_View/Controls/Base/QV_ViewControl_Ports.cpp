// Parameter ports: binding with the style check, the two value directions, the curve mapping and rounding of
// values, and the value hint of the info display.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Input/QV_Exec.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

// Styles whose value is one 4-byte number that the port keeps a local copy of.
bool keepsLocalValue(int32_t style) {
    return style == QV_ParamStyle::k_integer || style == QV_ParamStyle::k_float || style == QV_ParamStyle::k_xy ||
           style == QV_ParamStyle::k_target;
}

// Styles a key-control hover and the hover hint work with.
bool showsHoverHint(const QV_ParameterInfo* parameter) {
    // Null is allowed, so callers can pass the parameter of an unbound port unchecked.
    if (!parameter || (parameter->flags & QV_ParamFlag::k_displayOnly) != 0) return false;
    return parameter->style == QV_ParamStyle::k_integer || parameter->style == QV_ParamStyle::k_float ||
           parameter->style == QV_ParamStyle::k_target;
}

// The curve over [0, 1] with shape k: k = 0.5 is linear; the ends are fixed so that no shape divides by zero
// there, and k = 0 is a step at the top. Double precision keeps a linear mapping an exact round trip.
double curveShape(double n, double k) {
    if (n <= 0.0) return 0.0;
    if (n >= 1.0) return 1.0;
    if (k == 0.0) return 0.0;
    // For k = 0.25 and n = 0.5 this is 0.5 / (0.5 + (-3)(-0.5)) = 0.25: the middle of the range
    // maps to k itself. Calling it with 1 - k undoes the mapping, which quantizeValue uses for its
    // other direction.
    return n / (n + (1.0 - 1.0 / k) * (n - 1.0));
}

constexpr int32_t kBindsWithoutReadBack = QV_ParamStyle::k_meterBlock;
constexpr uint32_t kNotEditableFlags = QV_ParamFlag::k_noMidiLearn | QV_ParamFlag::k_displayOnly;

}  // namespace

QV_ParameterPort* QV_ViewControl::portAt(int port) const {
    // The common range check for port numbers: callers get null for a bad index and turn it into a
    // quiet no-op or a default.
    return port >= 0 && port < numPorts_ ? &ports_[size_t(port)] : nullptr;
}

const QV_PortDescriptor* QV_ViewControl::getPortDescriptor(int port) const {
    const QV_ParameterPort* record = portAt(port);
    return record ? record->descriptor : nullptr;
}

QV_ParameterPort* QV_ViewControl::findPort(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < numPorts_; ++i)
        if (std::strncmp(ports_[size_t(i)].descriptor->name, name, sizeof(QV_PortDescriptor::name)) == 0)
            return &ports_[size_t(i)];
    return nullptr;
}

QV_ParameterPort* QV_ViewControl::getPort(int port) { return portAt(port); }

void QV_ViewControl::addPortListener(int port, bool add) {
    // The count switches on the message in applyParameterValue, so each add needs its matching
    // removal, or the control goes on sending to nobody.
    if (QV_ParameterPort* record = portAt(port)) record->listenerCount += add ? 1 : -1;
}

// Binds a port in steps that can each refuse: range, style, then the engine's connection. A
// refusal leaves record->parameter as it was, so an earlier binding stays on record. A null param
// unbinds the port and counts as success.
bool QV_ViewControl::connectParameterPort(int port, QV_ParameterInfo* param) {
    QV_ParameterPort* record = portAt(port);
    if (!record) return false;
    QV_View_Interface* viewInterface = host_ ? host_->getViewInterface() : nullptr;
    if (!param) {
        if (viewInterface) viewInterface->connect(record, -1, 0);
        record->parameter = nullptr;
        return true;
    }
    if (!record->descriptor->accepts(param->style)) {
        std::printf("trying to connect wrong parameter type! %s %d %s\n", name_, port, param->longName);
        return false;
    }
    // deliverPendingValue drops values of a port without an owner and finds the port's index
    // through it, so the owner is set before the engine can deliver anything.
    record->owner = this;
    // A meter is not connected to the engine here; getValue fetches its current value at each read
    // instead.
    if (param->style == QV_ParamStyle::k_meter) {
        record->parameter = param;
    } else {
        if (viewInterface && !viewInterface->connect(record, param->ParamID, 1)) {
            QV_STD::printMessage(
                "Error: QV_ViewControl::connectParameterPort failed to connect the parameter, will simply return. "
                "param: %s",
                param->longName);
            return false;
        }
        // The parameter must be in place before the read-back below, since applyParameterValue
        // looks at its style to decide whether to store the local copy.
        record->parameter = param;
        if (param->style != kBindsWithoutReadBack && viewInterface)
            if (const void* value = viewInterface->getParameterValue(param->ParamID)) setParameterValue(port, value);
    }
    // The lowest bound port names the control: binding port 1 while port 0 is bound leaves the
    // label alone, but binding port 0 later replaces a label taken from port 1.
    bool lowerBound = false;
    for (int i = 0; i < port; ++i) lowerBound = lowerBound || ports_[size_t(i)].parameter != nullptr;
    if (!lowerBound) setLabelText(param->longName);
    return true;
}

// Moves bindings to the parameters of the same short name in another module. Children are visited
// with withSiblings set, so the whole subtree follows, while the siblings of the starting control
// join in only on request.
void QV_ViewControl::reconnectParameters(int module, bool withSiblings) {
    QV_View_Interface* viewInterface = host_ ? host_->getViewInterface() : nullptr;
    for (int i = 0; viewInterface && i < numPorts_; ++i) {
        QV_ParameterInfo* bound = ports_[size_t(i)].parameter;
        if (!bound) continue;
        const QV_ModuleInfo* moduleInfo = viewInterface->getModuleInfo(module);
        if (!moduleInfo) continue;
        const char* moduleName = moduleInfo->shortName;
        QV_ParameterInfo* found = viewInterface->findParameter(moduleName, bound->shortName);
        // A port whose parameter has no namesake in the new module keeps its old binding.
        if (!found) continue;
        std::printf("%s port %d reassigned to %s:%s\n", name_, i, moduleName, found->longName);
        // The old connection is released first, because connecting a new parameter doesn't
        // disconnect the previous one.
        connectParameterPort(i, nullptr);
        connectParameterPort(i, found);
    }
    if (QV_ViewControl* child = getFirstChildControl()) child->reconnectParameters(module, true);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->reconnectParameters(module, true);
}

// Reads the engine's value, in contrast to getLocalValue, which gives the port's own copy. Null
// means that the port is unbound or there is no engine to ask.
void* QV_ViewControl::getParameterValue(int port) {
    const QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter || !host_ || !host_->getViewInterface()) return nullptr;
    return host_->getViewInterface()->getParameterValue(record->parameter->ParamID);
}

void* QV_ViewControl::getLocalValue(int port) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter || !keepsLocalValue(record->parameter->style)) return nullptr;
    return &record->localValue;
}

// True tells the caller to apply the value at once. False means it was parked in port.pending,
// from where deliverPendingValue passes it in later.
bool QV_ViewControl::takeValueOnThisThread(QV_ParameterPort& port, const void* value) {
    if (!host_ || host_->timers().isGuiThread()) return true;
    // Another thread: only the latest value is kept, and the port is queued once until the GUI thread takes it.
    // Plain values are copied; other styles point into the engine's own storage, which outlives the tick.
    const QV_ParameterInfo* parameter = port.parameter;
    if (!parameter || keepsLocalValue(parameter->style)) {
        uint32_t bits = 0;
        if (value) std::memcpy(&bits, value, sizeof bits);
        port.pending.value.store(bits, std::memory_order_relaxed);
        // The data pointer also tells what kind of value is parked: null means the number is in
        // pending.value, the port's own address stands for a null value, and any other address is
        // the value itself.
        port.pending.data.store(value ? nullptr : &port, std::memory_order_relaxed);
    } else {
        port.pending.data.store(value, std::memory_order_relaxed);
    }
    // The exchange lets just the first of several quick updates queue the port; later ones
    // overwrite the parked value. If the queue refuses the port, the mark is taken back so that
    // the next update can try again.
    if (!port.pending.queued.exchange(true, std::memory_order_acq_rel))
        if (!host_->timers().addParameterPortExec(&port)) port.pending.queued.store(false, std::memory_order_release);
    return false;
}

void QV_ViewControl::deliverPendingValue(QV_ParameterPort* port) {
    // The mark is cleared before the value is read, so an update arriving from then on queues the
    // port again. Cleared afterwards, it could swallow an update that came in between.
    port->pending.queued.store(false, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_acquire);
    QV_ViewControl* owner = port->owner;
    if (!owner || owner->beingDestroyed_ || !port->descriptor) return;
    uint32_t bits = port->pending.value.load(std::memory_order_relaxed);
    const void* data = port->pending.data.load(std::memory_order_relaxed);
    const void* value = data == nullptr ? &bits : data == port ? nullptr : data;
    // The port number is the record's distance from the start of the owner's array, so the record
    // must be an element of that array.
    owner->setParameterValue(int(port - owner->ports_.get()), value);
}

// The direction from engine to control: it updates the control's side and sends nothing back.
// ParameterValueSet is the way for edits made at the control.
void QV_ViewControl::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    applyParameterValue(port, value);
}

// The port number must already be checked. A null value leaves the local copy untouched, yet
// listeners, execs and the redraw still follow.
void QV_ViewControl::applyParameterValue(int port, const void* value) {
    QV_ParameterPort& record = ports_[size_t(port)];
    if (value && record.parameter && keepsLocalValue(record.parameter->style))
        std::memcpy(&record.localValue, value, sizeof record.localValue);
    if (record.listenerCount != 0)
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kPortValueChanged, port,
                   const_cast<void*>(value));
    // Execs are not run here; the port is handed to the host's timers, the same queue that values
    // from other threads use.
    if (!record.execs.empty() && host_) host_->timers().addParameterPortExec(&record);
    redraw();
}

// The direction from control to engine. The raw value is shown first, then its quantized form goes
// to the engine and back into the port, so both sides end on the same number. Binary styles skip
// the quantizing, as their value isn't one float.
void QV_ViewControl::ParameterValueSet(int port, float* value) {
    setParameterValue(port, value);
    const QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter) return;
    if (QV_ParamStyle::isBinary(record->parameter->style)) {
        sendParameterValue(port, value);
        setParameterValue(port, value);
        return;
    }
    float quantized = quantizeValue(port, 0, *value);
    sendParameterValue(port, &quantized);
    setParameterValue(port, &quantized);
}

void QV_ViewControl::sendParameterValue(int port, void* value) {
    const QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter || !host_) return;
    // The engine is set before the hint is shown: without a converter, the hint asks the engine
    // for the text by parameter id and would otherwise show the old value.
    if (QV_View_Interface* viewInterface = host_->getViewInterface())
        viewInterface->view_setParameter(record->parameter->ParamID, value);
    showValueHint(port, value);
}

// Mode 0 maps a linear position through the curve, any other mode maps back. With range 0 to 10
// and curvation 0.25, mode 0 turns 5 into 2.5 (n = 0.5, g = 0.25), and mode 1 turns 2.5 back into
// 5 (k = 0.75, g = 0.5). Input beyond the range is clamped; an unbound port returns the value
// unchanged.
float QV_ViewControl::quantizeValue(int port, int mode, float value) {
    const QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter) return value;
    const QV_ParameterInfo& parameter = *record->parameter;
    const double minimum = parameter.minValue;
    const double maximum = parameter.maxValue;
    const double curve = parameter.curvation;
    const double k = mode == 0 ? std::fabs(curve) : 1.0 - std::fabs(curve);
    const double n = maximum == minimum ? 0.0 : std::clamp((double(value) - minimum) / (maximum - minimum), 0.0, 1.0);
    double g = 0.0;
    // A negative curvation bends both halves symmetrically about the middle. With -0.25 in mode 0,
    // n = 0.75 gives 0.5 + 0.5 * 0.25 = 0.625 and n = 0.25 gives 0.5 * (1 - 0.25) = 0.375.
    if (curve >= 0.0) g = curveShape(n, k);
    else if (n > 0.5) g = 0.5 + 0.5 * curveShape(2.0 * n - 1.0, k);
    else g = 0.5 * (1.0 - curveShape(1.0 - 2.0 * n, k));
    double v = maximum == minimum ? minimum : minimum + (maximum - minimum) * g;
    // Whole-number styles round halves upward: 2.5 becomes 3 and -2.5 becomes -2.
    if (QV_ParamStyle::isWholeNumber(parameter.style)) v = std::floor(v + 0.5);
    const double sign = v < 0.0 ? -1.0 : 1.0;
    // The result keeps two decimals, rounded by magnitude so that both signs behave alike: 1.236
    // becomes 1.24 and -1.236 becomes -1.24.
    return float(sign * std::round(std::fabs(v) * 100.0) * 0.01);
}

void QV_ViewControl::showValueHint(int port, void* value) {
    const QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter || !host_ || host_->isValueHintSuppressed()) return;
    QV_View_Interface* viewInterface = host_->getViewInterface();
    const QV_ParameterInfo& parameter = *record->parameter;
    // Shift held at the press shows the value in its fine form.
    const int form = (getMouseDownModifiers() & QV_Keys::kShift) != 0 ? kQV_ValueText_Fine : 0;
    std::string text;
    // A converter on the port takes precedence and formats the value passed in; it also bypasses
    // the exclusions for binary and flagged parameters below.
    if (record->converter) {
        text = record->converter->convertByStyle(nullptr, &parameter, value, form).format();
    } else {
        if (parameter.isBinary() || (parameter.flags & QV_ParamFlag::k_noUndoOrHint) != 0 ||
            (parameter.flags2 & QV_ParamFlag2::k_noValueHint) != 0 || !viewInterface)
            return;
        text = viewInterface->getParameterText(viewInterface, parameter.ParamID, form).format();
    }
    QV_InfoDisplayRecord* info = host_->getInfoDisplayRecord(0);
    if (!info) return;
    info->source = QV_valueHintModule(viewInterface, parameter);
    info->setLabel(QV_valueHintLabel(*this, parameter));
    const int mode = host_->preferences().getConvertUnitsMode();
    std::string alternative;
    if (mode != 0 && parameter.hasAltUnit != 0 && viewInterface)
        alternative = viewInterface->currentValueToString(viewInterface, parameter.ParamID, parameter.altUnitKind, 0).format();
    // Mode 1 shows both units and mode 2 the alternative alone. Without an alternative text, both
    // fall back to the plain one.
    if (mode == 1 && !alternative.empty()) info->setValueTexts(text, alternative);
    else if (mode == 2 && !alternative.empty()) info->setValueText(alternative);
    else info->setValueText(text);
    host_->postInfoDisplayRecord(0, true);
}

bool QV_ViewControl::wantsValueHint() {
    if (!host_ || !host_->isKeyControlOn() || isContainer()) return false;
    const QV_ParameterPort* record = portAt(0);
    // A parameter whose minimum equals its maximum can't be changed, so it gets no hint.
    return record && showsHoverHint(record->parameter) && record->parameter->minValue != record->parameter->maxValue;
}

void QV_ViewControl::showHoverValueHint() {
    const QV_ParameterPort* record = portAt(0);
    if (record && showsHoverHint(record->parameter)) showValueHint(0, getParameterValue(0));
}

namespace {
bool portInRange(const QV_ViewControl& control, int port, const char* accessor) {
    if (port >= 0 && port < control.getNumPorts()) return true;
    QV_STD::printMessage("QV_ViewControl::%s( %d ) exceeds port in %s", accessor, port, control.getName());
    QV_STD::printBacktrace();
    return false;
}
}  // namespace

// Reads the port's local copy, not the engine, except for meters, whose copy is refreshed first.
float QV_ViewControl::getValue(int port) {
    if (!portInRange(*this, port, "getValue")) return 0.0f;
    QV_ParameterPort& record = ports_[size_t(port)];
    if (record.parameter && record.parameter->style == QV_ParamStyle::k_meter)
        if (const void* current = getParameterValue(port)) std::memcpy(&record.localValue, current, sizeof(uint32_t));
    float value = 0.0f;
    // The four stored bytes are taken as a float as they are; no number conversion happens.
    std::memcpy(&value, &record.localValue, sizeof value);
    return value;
}

float QV_ViewControl::getMinValue(int port) {
    if (!portInRange(*this, port, "getMinValue")) return 0.0f;
    const QV_ParameterInfo* parameter = ports_[size_t(port)].parameter;
    return parameter ? parameter->minValue : 0.0f;
}

float QV_ViewControl::getMaxValue(int port) {
    if (!portInRange(*this, port, "getMaxValue")) return 0.0f;
    const QV_ParameterInfo* parameter = ports_[size_t(port)].parameter;
    // An unbound port reports 0 to 1 together with getMinValue, so a control can work out
    // positions without a parameter; a port out of range gives 0 for both.
    return parameter ? parameter->maxValue : 1.0f;
}

QV_ParameterInfo* QV_ViewControl::getParamInfo(int port) {
    if (!portInRange(*this, port, "getParamInfo")) return nullptr;
    return ports_[size_t(port)].parameter;
}

// Appends to the list without clearing it, and a parameter bound to two ports is added twice.
void QV_ViewControl::getEditableParameters(std::vector<QV_ParameterInfo*>& out) {
    for (int i = 0; i < numPorts_; ++i) {
        QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (!parameter) continue;
        const int32_t style = parameter->style;
        if (style == QV_ParamStyle::k_meter || style == QV_ParamStyle::k_binary || style == QV_ParamStyle::k_target)
            continue;
        if ((parameter->flags & (kNotEditableFlags | QV_ParamFlag::k_hidden)) != 0) continue;
        if (parameter->minValue == parameter->maxValue) continue;
        out.push_back(parameter);
    }
}

void QV_ViewControl::addPortExec(int port, QV_Exec::Item item) {
    if (QV_ParameterPort* record = portAt(port)) record->execs.push_back(std::move(item));
}

void QV_ViewControl::removePortExec(int port, uint64_t target) {
    QV_ParameterPort* record = portAt(port);
    if (!record) return;
    auto found = std::find_if(record->execs.begin(), record->execs.end(),
                              [target](const QV_Exec::Item& item) { return item.key == target; });
    // One call removes the first match only, so a key added twice needs two removals, and
    // hasPortExec stays true in between.
    if (found != record->execs.end()) record->execs.erase(found);
}

bool QV_ViewControl::hasPortExec(int port, uint64_t target) const {
    const QV_ParameterPort* record = portAt(port);
    return record && std::any_of(record->execs.begin(), record->execs.end(),
                                 [target](const QV_Exec::Item& item) { return item.key == target; });
}
