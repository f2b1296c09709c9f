/*
 * Answers the state code's questions about the parameter core by forwarding nearly every call to
 * the core object, so that saving and restoring never touch its members directly. Saving reads the
 * table, values, settings and texts through here; restoring writes back through the set calls,
 * which all ask for an immediate change. The meta texts go through a small index map, because the
 * state code and the core number them differently. Buffers and strings handed out belong to the
 * core, which must outlive this object.
 */
#include "VoxarumFrame/PatchState/QV_ParaManState.h"

#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"

namespace {

// Sets from a state are immediate; the low byte of the flags asks for that.
constexpr int32_t kImmediate = 1;
constexpr float kStateExtra = 44100.0f;
// Meta text buffers of the core, in the order of the meta block (Bank, Author, Description, Usage,
// Categories, Features, Character).
constexpr int32_t kMetaBuffer[QV_PatchStateCore::kMetaCount] = {6, 0, 1, 2, 3, 4, 5};

}  // namespace

// The core pointer is declared first and therefore set first, so it is already valid when
// patchState and keywords receive this object. keywords is built last and must not be used from
// the constructor of patchState.
QV_ParaManState::QV_ParaManState(QV_ParaMan* core, QV_ParameterCoreHost* host)
    : paraMan(core), patchState(this, host), keywords(this, host) {}

int32_t QV_ParaManState::stateParameterCount() { return paraMan->getParameterCount(); }

QV_ParameterInfo* QV_ParaManState::stateTable() { return paraMan->getTable(); }

float QV_ParaManState::stateValue(int32_t id) { return paraMan->getParameterValue(id, false); }

// Makes the same call as setParamDirect, so values from a state and from a module preset take
// effect in the same way.
void QV_ParaManState::applyStateValue(int32_t id, float value) {
    paraMan->setParam(id, kImmediate, value, kStateExtra);
}

void QV_ParaManState::setParamDirect(int32_t id, float value) {
    paraMan->setParam(id, kImmediate, value, kStateExtra);
}

int32_t QV_ParaManState::coreModuleId() { return paraMan->getModuleId(); }

void QV_ParaManState::applyStateComplex(int32_t id, const void* data, int32_t length) {
    paraMan->setParameterValueComplex(id, data, length);
}

// The list is filled by the core and stays its property; the return value is the number of
// entries.
int32_t QV_ParaManState::stateValueStrings(int32_t id, const QV_ValueName** list) {
    return paraMan->getValueStringListOfParameter(id, list);
}

int32_t QV_ParaManState::selectedModule() { return paraMan->selectedModule; }
int32_t QV_ParaManState::patchFormat() { return paraMan->patchFormat; }
int32_t QV_ParaManState::patchCompression() { return paraMan->patchCompression; }
int32_t QV_ParaManState::noInstanceSettings() { return paraMan->noInstanceSave; }

// Translates the meta block order into the core's buffer order: kBank is 0 here but buffer 6
// there, kAuthor is 1 here but buffer 0. The pointer can be null, and should be fetched again
// after metaTextWithCapacity, which may reallocate.
char* QV_ParaManState::metaText(MetaText which) { return paraMan->textBuffers[kMetaBuffer[which]]; }
char* QV_ParaManState::firstAuthor() { return paraMan->midiA; }
char* QV_ParaManState::earlierFileName() { return paraMan->midiP; }
const char* QV_ParaManState::patchFileName() { return paraMan->patchFile; }
// Returned by reference so that the patch writer can record the section it is in directly in the
// core.
int32_t& QV_ParaManState::currentModuleId() { return paraMan->currentModule; }

int32_t QV_ParaManState::sourceCount() { return paraMan->getSourceCount(); }

// A missing entry becomes an empty string, so callers can compare or print the name without a null
// check.
const char* QV_ParaManState::sourceName(int32_t index) {
    const QV_ModSourceName* entry = paraMan->getModulationSourceName(index);
    return entry ? entry->name : "";
}

int32_t QV_ParaManState::compactSourceCount() { return paraMan->getCompactSourceCount(); }

// The compact list is a plain array indexed here, so both the list and the index range are checked
// first; failures give an empty string, as in sourceName.
const char* QV_ParaManState::compactSourceName(int32_t index) {
    const QV_ModSourceName* names = paraMan->getCompactSources();
    return names && index >= 0 && index < paraMan->getCompactSourceCount() ? names[index].name : "";
}

int32_t QV_ParaManState::findModuleId(const char* name) { return paraMan->findModuleId(name); }

int32_t QV_ParaManState::findParameterInModule(int32_t moduleId, const char* name) {
    return paraMan->findParameterInModule(moduleId, name);
}

// Relaxed order is enough to read the flag's value, but the read orders no other data; do not use
// it to publish state between threads.
bool QV_ParaManState::isApplyingState() { return paraMan->applyingState.load(std::memory_order_relaxed) != 0; }
void QV_ParaManState::setApplyingState(bool on) { paraMan->setApplyingState(on); }
void QV_ParaManState::setReadingState(bool on) { paraMan->setReadingState(on); }

// The glide list belongs to the audio thread: suspending it makes every set immediate and has the processing
// function drop the glides under way.
void QV_ParaManState::stopGlides() { paraMan->suspendGlides(); }
void QV_ParaManState::suspendGlides() { paraMan->suspendGlides(); }

void QV_ParaManState::broadcast(uint32_t type, int32_t argument) {
    paraMan->sendToRegistry(QV_MessageMask_All, type, argument, nullptr);
}

// Growing one buffer means passing the sizes of all seven, so the current sizes are copied and
// only the wanted one is raised. For kUsage with 128 bytes present and 512 asked, sizes[2] becomes
// 512 and the others are passed unchanged. A buffer that is already large enough is left alone.
char* QV_ParaManState::metaTextWithCapacity(MetaText which, int32_t capacity, int32_t* outCapacity) {
    int32_t sizes[QV_ParaMan::kTextBufferCount];
    for (int32_t i = 0; i < QV_ParaMan::kTextBufferCount; ++i) sizes[i] = paraMan->textBufferSizes[i];
    int32_t index = kMetaBuffer[which];
    if (sizes[index] < capacity) {
        sizes[index] = capacity;
        paraMan->allocateTextBuffers(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], sizes[6]);
    }
    *outCapacity = paraMan->textBuffers[index] ? paraMan->textBufferSizes[index] : 0;
    return paraMan->textBuffers[index];
}

// The reader works on whichever module is selected in the core, so the selection is switched for
// the read and put back afterwards. The text must be a terminated, non-null string, since its
// length comes from strlen.
void QV_ParaManState::loadModulePreset(QV_PatchTextReader& reader, int32_t moduleId, const char* text) {
    int32_t selected = paraMan->selectedModule;
    paraMan->selectedModule = moduleId;
    reader.setStateInfo(text, int32_t(strlen(text)), QV_PatchTextReader::kModulePreset);
    paraMan->selectedModule = selected;
}
