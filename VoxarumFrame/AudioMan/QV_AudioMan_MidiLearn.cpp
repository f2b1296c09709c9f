// MIDI learn targets, assignment edits and the entry of every control change.

#include <mutex>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"

void QV_AudioMan::setMidiLearnTarget(int32_t parameter) { controllerPath.setLearnTarget(parameter); }

void QV_AudioMan::addMidiLearnTarget(int32_t parameter) { controllerPath.addLearnTarget(parameter); }

void QV_AudioMan::clearMidiLearnTargets() { controllerPath.clearLearnTargets(); }

// Returns null when there is no instance record or it has no preferences, so callers must check
// the result.
MidiAssignMap* QV_AudioMan::getMidiAssignMap() {
    QV_InstanceRec* record = getInstanceRecord();
    return record && record->preferences ? record->preferences->getMidiAssignMap() : nullptr;
}

void QV_AudioMan::removeMidiAssign(int32_t key) {
    if (MidiAssignMap* map = getMidiAssignMap()) map->removeAssign(key);
    // The cache is written even if there was no map to change.
    writeMidiBankCache();
}

void QV_AudioMan::clearMidiAssigns() {
    if (MidiAssignMap* map = getMidiAssignMap()) {
        // The edit object spans the change and ends with this block, before the cache is written.
        MidiAssignMap::Edit edit(*map);
        map->setNumberOfMIDIassigns(0);
    }
    writeMidiBankCache();
}

void QV_AudioMan::processMidiController(int32_t channel, int32_t controller, int32_t value, int32_t offset) {
    controllerPath.process(channel, controller, value, offset);
}

void QV_AudioMan::prepareControllerPath() {
    // Hands over the map as it is now, possibly null, so this must run after the preferences are
    // in place.
    controllerPath.setMap(getMidiAssignMap());
    controllerPath.cacheModulationMenu(info.sub);
}

// Called from the idle tick, so the cache for learned assignments is written there and not inside
// processMidiController.
void QV_AudioMan::saveLearnedAssignments() {
    if (controllerPath.takeSavePending()) writeMidiBankCache();
}
