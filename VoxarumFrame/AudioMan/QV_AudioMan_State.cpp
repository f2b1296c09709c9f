// The instance's state text: save, restore and the two-phase cache for hosts that ask for the size first.
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/PatchState/QV_PatchTextCheck.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Why the state text cannot be loaded as a whole, empty when it can. Its binary-data lines are recognised by
// this instance's own module and parameter short names.
std::string damageOf(QV_AudioMan& man, const char* text, int32_t length) {
    // The set is built once before the check, so the callback needs only a lookup for each line it
    // is asked about.
    std::unordered_set<std::string> chunkLines;
    const int32_t count = man.getParameterCount(false);
    for (int32_t id = 0; id < count; ++id) {
        const QV_ParameterInfo* record = man.getParameterInfo(id, false);
        if (!record || !QV_ParamStyle::isBinary(record->style)) continue;
        const QV_ModuleInfo* module = man.getModuleInfo(record->moduleID);
        if (!module) continue;
        // The newline between the two names keeps pairs apart that would otherwise run together,
        // such as "ab" with "c" and "a" with "bc". strnlen covers names that fill their field
        // without a NUL.
        chunkLines.insert(std::string(module->shortName, strnlen(module->shortName, sizeof module->shortName)) + '\n' +
                          std::string(record->shortName, strnlen(record->shortName, sizeof record->shortName)));
    }
    return QV_PatchTextCheck::check(text, length, [&](std::string_view section, std::string_view name) {
        return chunkLines.count(std::string(section) + '\n' + std::string(name)) != 0;
    });
}

}  // namespace

const char* QV_AudioMan::getStateInfo(int32_t* outLength, bool flag, void* extra) {
    // Only a notice: the state is still written while a render is under way.
    if (rendering.load(std::memory_order_relaxed)) QV_STD::printMessage("ALERT getStateInfo INTERRUPTS RENDER");
    // Throws where the other methods here answer false or null. prepareStateInfo and
    // resetToDefaultPatch catch it; a direct caller has to do so itself.
    if (!parameterInterface) throw std::runtime_error("ParameterInterface was NULL. Cannot get state info.");
    // Where it is safe, the modules take up what still waits for them first: their reactions belong to the state.
    if (parameterCore && !changesWaitForAudioThread()) parameterCore->applyDeferredChanges();
    return parameterInterface->writeState(outLength, flag, extra);
}

bool QV_AudioMan::setStateInfo(const void* data, int32_t length, uint8_t flag) {
    // A negative length or missing bytes come from a broken host call: refuse it, keep the sound.
    if (length < 0 || (!data && length > 0)) {
        QV_STD::printMessage("ERROR: setStateInfo refused a state of length %d", length);
        return false;
    }
    // The length is known not to be negative here, so the cast keeps its value.
    if (size_t(length) > kMaxStateSize) {
        QV_STD::printMessage("ERROR: setStateInfo refused a state of %d bytes, more than %d", length,
                             int32_t(kMaxStateSize));
        return false;
    }
    if (!parameterInterface) {
        QV_STD::printMessage("ERROR: setStateInfo without a parameter interface");
        return false;
    }
    // Checked whole before anything is applied or the output is muted: a refused state changes nothing.
    const std::string damage = damageOf(*this, static_cast<const char*>(data), length);
    if (!damage.empty()) {
        QV_STD::printMessage("ERROR: setStateInfo refused a damaged state - %s", damage.c_str());
        return false;
    }
    // The gain goes first and the release store of the stage publishes it: a thread that reads
    // this stage with acquire also sees the gain of zero.
    presetFadeGain.store(0.0f, std::memory_order_relaxed);
    presetFadeStage.store(0, std::memory_order_release);
    // exchange raises the flag and tells in one step whether it was already up. An overlapping
    // load is logged and carries on.
    if (stateLoading.exchange(true, std::memory_order_relaxed))
        QV_STD::printMessage("ALERT: setStateInfo interrupts setStateInfo");

    // readState gets a private, writable copy closed by a NUL. The extra byte also makes a state
    // of length 0 a valid empty text.
    char* copy = static_cast<char*>(QV_ALLOCATE(size_t(length) + 1));
    if (length > 0) std::memcpy(copy, data, size_t(length));
    copy[length] = 0;
    bool read = true;
    // No exception may leave this block. The lines after it have to run in any case, to lower
    // stateLoading, move the fade stage on from 0 and free the copy. Unlike the refusals above, a
    // failure here comes after readState has begun its work.
    try {
        parameterInterface->readState(copy, length, flag);
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: setStateInfo could not read the state - %s", failure.what());
        read = false;
    } catch (...) {
        QV_STD::printMessage("ERROR: setStateInfo could not read the state");
        read = false;
    }
    stateLoading.store(false, std::memory_order_relaxed);
    presetFadeStage.store(1, std::memory_order_release);
    QV_FREE(copy);
    return read;
}

// First half of the pair with fetchStateInfo: the state is written once and kept, so the size
// returned here matches the bytes fetched later. If this returns 1200, the host can provide 1200
// bytes and the fetch delivers exactly those. The phase goes from 0 to 1 here and back to 0 in a
// successful fetch.
int32_t QV_AudioMan::prepareStateInfo(void* extra) {
    if (stateCachePhase != 0) QV_STD::printMessage("stateInfoCachePhase not 0 during prepare");
    if (stateCache) QV_FREE(stateCache);
    // Cleared before getStateInfo, which may throw; otherwise a freed pointer and an old length
    // would be left behind.
    stateCache = nullptr;
    stateCacheLength = 0;
    int32_t length = 0;
    const char* text = nullptr;
    try {
        text = getStateInfo(&length, true, extra);
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: prepareStateInfo - %s", failure.what());
        // The phase moves on even after a failure, so the fetch that follows reports an empty
        // cache and not a wrong phase.
        stateCachePhase = 1;
        return 0;
    }
    if (!text || length < 0) length = 0;
    // The cache is a copy of its own, so writing the state again before the fetch does not alter
    // it.
    stateCache = static_cast<uint8_t*>(QV_ALLOCATE(size_t(length) + 1));
    if (length > 0) std::memcpy(stateCache, text, size_t(length));
    stateCache[length] = 0;
    stateCacheLength = length;
    stateCachePhase = 1;
    return length;
}

// The text still belongs to the cache. It stays valid until the next prepareStateInfo or
// releaseStateCache, and the caller must not free it.
const char* QV_AudioMan::fetchStateInfo(int32_t* outLength) {
    if (stateCachePhase != 1) QV_STD::printMessage("stateInfoCachePhase not 1 during fetch");
    // A state of length 0 counts as empty although a buffer exists. In that case the phase is not
    // set back.
    if (stateCache && stateCacheLength != 0) {
        *outLength = stateCacheLength;
        stateCachePhase = 0;
        return reinterpret_cast<const char*>(stateCache);
    }
    QV_STD::printMessage("stateInfoCache was empty during fetchStateInfo");
    *outLength = 0;
    return nullptr;
}

void QV_AudioMan::importStateInfo() {
    QV_STD::printMessage("Call to deprecated method QV_AudioMan::importStateInfo()");
}

// Takes the current state and feeds it back with flag 1, where loadPreset passes 0. What the flag
// changes is decided in readState; no default patch is fetched here.
void QV_AudioMan::resetToDefaultPatch() {
    try {
        int32_t length = 0;
        const char* text = getStateInfo(&length, false);
        setStateInfo(text, length, 1);
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: resetToDefaultPatch - %s", failure.what());
    }
}

// Ends the life of a pointer handed out by fetchStateInfo. The phase stays as it is, and a fetch
// after this finds an empty cache.
void QV_AudioMan::releaseStateCache() {
    if (stateCache) QV_FREE(stateCache);
    stateCache = nullptr;
    stateCacheLength = 0;
}
