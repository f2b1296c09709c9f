// The MIDI-learn target list and the commands it sends to the engine's "PCore" / "MidiC" parameter, whose value
// is the pair {value, command}. Without that parameter nothing is sent and the list stays as it is.
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Keeps the local target list in step with the engine: each command is sent first, and the list
// changes only if the parameter was found. Used slots are the first midiLearnCount_ ones, the rest
// hold -1. Selecting replaces the list with one target, adding appends, and unlearning or clearing
// empties it.
enum MidiLearnCommand : int32_t { kUnlearn = 0, kSelect = 1, kAdd = 3, kClearAll = 4 };
}

bool QV_ViewMan::sendMidiLearnCommand(int32_t value, int32_t command) {
    QV_ParameterInfo* parameter = viewInterface_ ? viewInterface_->findParameter("PCore", "MidiC") : nullptr;
    if (!parameter) return false;
    int32_t pair[2] = {value, command};
    viewInterface_->view_setParameter(parameter->ParamID, pair);
    return true;
}

// Local only, nothing is sent, so the constructor can use it to set the initial state.
void QV_ViewMan::clearMidiLearnTargets() {
    midiLearnTargets_.fill(-1);
    midiLearnCount_ = 0;
}

void QV_ViewMan::setMidiLearnTarget(int32_t parameterId) {
    clearMidiLearnTargets();
    midiLearnTargets_[0] = parameterId;
    midiLearnCount_ = 1;
}

// Selects -1, the value that also marks an unused slot, and so leaves no target.
void QV_ViewMan::resetMidiLearn() {
    if (sendMidiLearnCommand(-1, kSelect)) clearMidiLearnTargets();
}

void QV_ViewMan::selectMidiLearnTarget(int32_t parameterId) {
    if (sendMidiLearnCommand(parameterId, kSelect)) setMidiLearnTarget(parameterId);
}

// Duplicates are not filtered: adding the same id twice takes two slots.
void QV_ViewMan::addMidiLearnTarget(int32_t parameterId) {
    if (!sendMidiLearnCommand(parameterId, kAdd)) return;
    if (midiLearnCount_ < kMaxMidiLearnTargets) midiLearnTargets_[size_t(midiLearnCount_++)] = parameterId;
}

void QV_ViewMan::unlearnMidiTarget(int32_t parameterId) {
    if (sendMidiLearnCommand(parameterId, kUnlearn)) clearMidiLearnTargets();
}

void QV_ViewMan::clearAllMidiLearn() {
    if (sendMidiLearnCommand(0, kClearAll)) clearMidiLearnTargets();
}

// Checks the used slots only, so -1 is not found in an empty list.
bool QV_ViewMan::isMidiLearnTarget(int32_t parameterId) const {
    for (int32_t i = 0; i < midiLearnCount_; ++i)
        if (midiLearnTargets_[size_t(i)] == parameterId) return true;
    return false;
}
