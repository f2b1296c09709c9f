/*
 * Records undoable changes made through controls: parameter values, whole engine state, control
 * bounds and deletions. A value, state or bounds record copies the old situation when it is
 * constructed, so it has to be made before the change; commit() then takes the new situation and
 * returns whether the step counts as a change. After that, undo() and redo() push the before or
 * after copy back through one shared restore(). Deletion differs, because its commit() itself
 * takes the control out of the tree and the record keeps it meanwhile. The two push functions at
 * the end choose which record a control hands to its host's undo steps.
 */
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"

#include <bit>
#include <cstring>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// A null host yields a null engine, so callers need only one test.
QV_View_Interface* undoEngineOf(QV_ControlHost* host) { return host ? host->getViewInterface() : nullptr; }

// Styles accepted here are held as four raw bytes in bits. A style that is neither one of these
// nor binary is not captured and not sent.
bool undoKeepsNumber(int32_t style) { return style == 0 || style == 1 || style == 2 || style == 5; }

bool undoBoundsDiffer(const QV_Rect& a, const QV_Rect& b) {
    // A NaN never equals anything, so it always counts as a change.
    return !(a.x == b.x) || !(a.y == b.y) || !(a.w == b.w) || !(a.h == b.h);
}
}  // namespace

// --- Values.

void QV_UndoValue::release() {
    if (bytes) QV_MemoryRecord::free(bytes, __FILE__, __LINE__);
    // Clearing the pointer lets release() run again without freeing the block twice.
    bytes = nullptr;
    length = 0;
}

// Returns false when there is no engine, no record or a style that cannot be held. A binary
// parameter without data still returns true, with bytes left null.
bool QV_UndoValue::capture(QV_ControlHost* host, const QV_ParameterInfo* record) {
    QV_View_Interface* engine = undoEngineOf(host);
    if (!engine || !record) return false;
    const void* current = engine->getParameterValue(record->ParamID);
    if (QV_ParamStyle::isBinary(record->style)) {
        // Drops the block of an earlier capture first, since the pointer is about to be
        // overwritten.
        release();
        // For a binary style maxValue is the size in bytes: a maxValue of 64 copies 64 bytes.
        const int32_t size = int32_t(record->maxValue);
        if (size <= 0 || !current) return true;
        bytes = static_cast<uint8_t*>(QV_MemoryRecord::allocate(size_t(size), 8, __FILE__, __LINE__));
        std::memcpy(bytes, current, size_t(size));
        length = size;
        return true;
    }
    if (!undoKeepsNumber(record->style)) return false;
    // The raw pattern is copied without conversion, so it goes back to the engine bit for bit.
    // With no current value, bits keeps what it held.
    if (current) std::memcpy(&bits, current, sizeof bits);
    return true;
}

void QV_UndoValue::send(QV_ControlHost* host, const QV_ParameterInfo* record) const {
    QV_View_Interface* engine = undoEngineOf(host);
    if (!engine || !record) return;
    if (QV_ParamStyle::isBinary(record->style)) {
        // A value that captured no block writes nothing, so the engine keeps its present data.
        if (bytes) engine->view_setParameter(record->ParamID, bytes);
    } else if (undoKeepsNumber(record->style)) {
        engine->view_setParameter(record->ParamID, &bits);
    }
}

// --- One parameter.

QV_ViewControl_ParameterUndo::QV_ViewControl_ParameterUndo(QV_ControlHost* host, const char* stepName,
                                                           QV_ParameterInfo* parameter, QV_ViewControl* control)
    : QV_UndoObject(stepName), host_(host), parameter_(parameter), control_(control) {
    captureBefore();
}

QV_ViewControl_ParameterUndo::QV_ViewControl_ParameterUndo(QV_ControlHost* host, const char* stepName,
                                                           QV_ViewControl* control)
    : QV_UndoObject(stepName), host_(host), control_(control) {}

void QV_ViewControl_ParameterUndo::captureBefore() { before_.capture(host_, currentParameter()); }

// Reads the value the engine holds now, or 0 if there is none. The record must not be null;
// commit() checks that before calling.
uint32_t QV_ViewControl_ParameterUndo::afterBits(const QV_ParameterInfo* record) const {
    QV_View_Interface* engine = undoEngineOf(host_);
    const void* current = engine ? engine->getParameterValue(record->ParamID) : nullptr;
    uint32_t bits = 0;
    if (current) std::memcpy(&bits, current, sizeof bits);
    return bits;
}

bool QV_ViewControl_ParameterUndo::commit() {
    const QV_ParameterInfo* record = currentParameter();
    // A port that lost its parameter has nothing to compare.
    if (!record) return false;
    if (QV_ParamStyle::isBinary(record->style)) {
        const int32_t size = int32_t(record->maxValue);
        if (size <= 0) return false;
        QV_UndoValue now;
        now.capture(host_, record);
        // Without new data there is nothing redo could send, so the step is not kept.
        if (!now.bytes) return false;
        // The lengths are compared before the contents, so memcmp never reads past the end of the
        // older block.
        if (before_.bytes && before_.length == now.length && std::memcmp(before_.bytes, now.bytes, size_t(size)) == 0)
            return false;
        after_.release();
        // The block changes owner instead of being copied. Emptying now afterwards leaves after_
        // as its single holder.
        after_.bytes = now.bytes;
        after_.length = now.length;
        now.bytes = nullptr;
        now.length = 0;
        return true;
    }
    if (!undoKeepsNumber(record->style)) return true;
    after_.bits = afterBits(record);
    // Compared as floats, not as bits: 0.0 and -0.0 count as the same value, while a NaN always
    // counts as a change.
    return !(std::bit_cast<float>(after_.bits) == std::bit_cast<float>(before_.bits));
}

void QV_ViewControl_ParameterUndo::restore(const QV_UndoValue& value) {
    // The parameter is looked up again on each undo or redo. For a port record the value therefore
    // goes to whatever parameter the port holds at that moment, and nothing happens if it holds
    // none.
    const QV_ParameterInfo* record = currentParameter();
    if (!record) return;
    value.send(host_, record);
    if (control_) control_->requestReveal();
}

void QV_ViewControl_ParameterUndo::undo() { restore(before_); }

void QV_ViewControl_ParameterUndo::redo() { restore(after_); }

QV_ViewControl_ParameterUndoPort::QV_ViewControl_ParameterUndoPort(QV_ControlHost* host, const char* stepName,
                                                                   int port, QV_ViewControl* control)
    : QV_ViewControl_ParameterUndo(host, stepName, control), port_(port) {
    // The capture has to wait until here: currentParameter() needs port_, which is not set until
    // the base constructor has finished. That is why the base constructor used here takes no
    // capture itself.
    captureBefore();
}

QV_ParameterInfo* QV_ViewControl_ParameterUndoPort::currentParameter() const {
    QV_ParameterPort* port = control_ ? control_->getPort(port_) : nullptr;
    return port ? port->parameter : nullptr;
}

uint32_t QV_ViewControl_ParameterUndoPort::afterBits(const QV_ParameterInfo*) const {
    // The value the control stored last, which is what the user let go at.
    QV_ParameterPort* port = control_ ? control_->getPort(port_) : nullptr;
    return port ? port->localValue : 0;
}

// --- Whole state.

// The control that began the step is not needed: the whole engine state is restored, whoever asked.
QV_ViewControl_StateUndo::QV_ViewControl_StateUndo(QV_ControlHost* host, const char* stepName, QV_ViewControl*)
    : QV_UndoObject(stepName), host_(host) {
    QV_STD::printMessage("QV_ViewControl_StateUndo");
    if (host_) captureState(before_);
}

// Resets the state first, so without an engine it ends up empty rather than keeping old contents.
void QV_ViewControl_StateUndo::captureState(State& state) {
    QV_View_Interface* engine = undoEngineOf(host_);
    state = State{};
    if (!engine) return;
    state.bytes = engine->getStateInfo("Presets");
    if (ModulePresetList* list = engine->findModulePresetList("Presets")) {
        state.presetName = list->getCurrentPresetName();
        state.presetExtension = list->getCurrentPresetExtension();
    }
}

bool QV_ViewControl_StateUndo::commit() {
    captureState(after_);
    // Nothing is compared with before_: any state the engine delivers makes the step count, and
    // only an empty one rejects it.
    return !after_.bytes.empty();
}

void QV_ViewControl_StateUndo::restore(const State& state) {
    QV_View_Interface* engine = undoEngineOf(host_);
    if (!engine) return;
    engine->setStateInfo(state.bytes.data(), int(state.bytes.size()), "Presets", 0);
    if (ModulePresetList* list = engine->findModulePresetList("Presets"))
        list->selectPresetByName(state.presetName, state.presetExtension, 0, false);
    // A non-null engine was reached through host_, so host_ needs no check of its own here.
    host_->requestControlRefresh();
}

void QV_ViewControl_StateUndo::undo() { restore(before_); }

void QV_ViewControl_StateUndo::redo() { restore(after_); }

// --- Bounds.

QV_ViewControl_BoundsUndo::QV_ViewControl_BoundsUndo(const char* stepName, QV_ViewControl* control, bool resize)
    : QV_UndoObject(stepName), control_(control), resize_(resize) {
    // Both copies start equal, so a redo before any commit would lead back to the starting bounds.
    if (control_) before_ = after_ = control_->getBounds();
}

bool QV_ViewControl_BoundsUndo::commit() {
    if (!control_) return false;
    after_ = control_->getBounds();
    return undoBoundsDiffer(before_, after_);
}

void QV_ViewControl_BoundsUndo::restore(const QV_Rect& bounds) {
    if (!control_) return;
    const QV_Rect& now = control_->getBounds();
    const float dx = bounds.x - now.x;
    const float dy = bounds.y - now.y;
    // A resize is given as the outward shift of each edge. Going from x 10, w 100 to x 4, w 120
    // gives dx -6: the left edge moves out by 6 and the right by 20 - 6 = 14, which adds the 20 in
    // width and takes the right edge from 110 to 124.
    if (resize_)
        control_->resizeBy(false, -dx, -dy, bounds.w - now.w + dx, bounds.h - now.h + dy);
    else
        control_->moveBy(false, false, dx, dy);
}

void QV_ViewControl_BoundsUndo::undo() { restore(before_); }

void QV_ViewControl_BoundsUndo::redo() { restore(after_); }

// --- Deletion.

QV_ViewControl_DeleteUndo::QV_ViewControl_DeleteUndo(const char* stepName, QV_ViewControl* control)
    : QV_UndoObject(stepName),
      control_(control),
      parent_(control ? control->getParentControl() : nullptr),
      previous_(control ? static_cast<QV_ViewControl*>(control->prev) : nullptr) {}

QV_ViewControl_DeleteUndo::~QV_ViewControl_DeleteUndo() {
    // While the deletion is in effect nobody else holds the control: it goes with the record, exactly once.
    if (removed_ && control_) delete control_;
    control_ = nullptr;
}

bool QV_ViewControl_DeleteUndo::commit() {
    // A repeated call while the control is already out returns true without unlinking it again.
    if (!control_ || removed_) return removed_;
    // The constructor noted parent and previous sibling beforehand, because undo() needs them once
    // the control is unlinked.
    QV_Tree::unlink(control_);
    control_->setDisposeFlag(true, false);
    removed_ = true;
    if (parent_) parent_->redraw();
    return true;
}

void QV_ViewControl_DeleteUndo::undo() {
    if (!control_ || !removed_) return;
    // Puts the control back in its old place among its siblings. With children A, B, C, a deleted
    // B goes after A; a deleted A has no previous sibling and goes before B, now the first child.
    // This relies on the previous sibling being back in the tree, as it is when steps are undone
    // in reverse order.
    if (previous_) {
        QV_Tree::insertAfter(control_, previous_);
    } else if (parent_ && parent_->firstChild) {
        QV_Tree::insertBefore(control_, parent_->firstChild);
    } else if (parent_) {
        // An only child has no sibling to be inserted next to, so both links are set by hand.
        parent_->firstChild = control_;
        control_->parent = parent_;
    }
    // From here the tree holds the control again, and the destructor must not delete it.
    removed_ = false;
    control_->setDisposeFlag(false, false);
    control_->redraw();
}

// Works because undo() cleared removed_, so commit() unlinks the control once more.
void QV_ViewControl_DeleteUndo::redo() { commit(); }

// --- The control operations that make records.

bool QV_ViewControl::pushParameterUndo(int port) {
    QV_ParameterPort* record = getPort(port);
    const QV_ParameterInfo* parameter = record ? record->parameter : nullptr;
    if (!parameter || !host_) return false;
    if ((parameter->flags & QV_ParamFlag::k_noUndo) != 0) return false;
    // A record style (curve, curve positions, text) keeps its kind in the low byte and is recorded as its bytes;
    // what the engine produces (meters and meter blocks) is never written back by an undo.
    const int32_t kind = parameter->style & 0xFF;
    if (kind == QV_ParamStyle::k_meter || kind > QV_ParamStyle::k_target ||
        parameter->style == QV_ParamStyle::k_meterBlock)
        return false;
    host_->undoSteps().addUndoObject(new QV_ViewControl_ParameterUndoPort(host_, "Change Parameter", port, this));
    return true;
}

void QV_ViewControl::pushEditUndo(const char* stepName, int kind, bool withChildren, bool withSiblings) {
    // Taken first: a deletion without an undo history takes effect (and frees the control) at once.
    QV_ViewControl* child = withChildren ? getFirstChildControl() : nullptr;
    QV_ViewControl* sibling = withSiblings ? getNextControl() : nullptr;
    QV_ViewControl* selected = getNextSelected();
    if (host_) {
        // Kind 0 records a resize, kind 1 a move and kind 4 a deletion. Any other kind adds no
        // record, though the walk below still takes place.
        if (kind == 0 || kind == 1) {
            host_->undoSteps().addUndoObject(new QV_ViewControl_BoundsUndo(stepName, this, kind == 0));
        } else if (kind == 4) {
            // The children leave with their parent; a record of their own would delete them twice.
            child = nullptr;
            host_->undoSteps().addUndoObject(new QV_ViewControl_DeleteUndo(stepName, this));
        }
    }
    if (child) child->pushEditUndo(stepName, kind, true, true);
    if (sibling) sibling->pushEditUndo(stepName, kind, withChildren, true);
    // Each selected control continues with its own next one until there is none. Both flags are
    // false, so children and siblings of the selected controls are left out.
    if (selected) selected->pushEditUndo(stepName, kind, false, false);
}
