// Bypass crossfades: switching a circuit's child off and on moves its output between the module's own output
// (position 0) and its saved input (position 1) at one step per sample.
#include <atomic>
#include <cmath>
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_CircuitObject.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

int64_t currentUnit(QV_AudioObject* module) {
    QV_AudioManServices* audioMan = module ? module->getAudioMan() : nullptr;
    QV_ProcessBlock* processBlock = audioMan ? audioMan->getProcessBlock() : nullptr;
    // Switches change on the thread that sets parameters while the render advances the counter.
    return processBlock ? std::atomic_ref<int64_t>(processBlock->unitCounter).load(kRelaxed) : 0;
}

void stopFade(CircuitModule* entry, float position) {
    entry->fadePosition.store(position, kRelaxed);
    entry->fadeRunning.store(0, kRelaxed);
}

// Towards bypassed (position 1) or back towards active (position 0). A running fade still at the far end
// (the request before it has not moved yet) simply stops; a running fade otherwise turns round where it is.
void startFade(QV_AudioObject* module, CircuitModule* entry, bool towardsBypass) {
    const float origin = towardsBypass ? 0.0f : 1.0f;
    if (entry->isFading() && entry->fadePosition.load(kRelaxed) == 1.0f - origin) {
        entry->fadeRunning.store(0, kRelaxed);
        entry->fadeDirection.store(towardsBypass ? 1 : 0, kRelaxed);
        return;
    }
    entry->fadeStart.store(currentUnit(module), kRelaxed);
    if (!entry->isFading()) {
        entry->fadePosition.store(origin, kRelaxed);
        entry->fadeRunning.store(1, kRelaxed);
    }
    entry->fadeDirection.store(towardsBypass ? 1 : 0, kRelaxed);
}

}  // namespace

void QV_AudioObject::startFadeIn(QV_AudioObject* module, CircuitModule* entry) { startFade(module, entry, true); }

void QV_AudioObject::startFadeOut(QV_AudioObject* module, CircuitModule* entry) { startFade(module, entry, false); }

void QV_CircuitObject::switchChanged(int32_t switchIndex) {
    CircuitRunTable* table = runTable();
    const ActiveSwitch& pair = table->activeSwitches[switchIndex];
    if (pair.recordIndex < 0 || pair.recordIndex >= table->moduleCount) return;
    CircuitModule* record = &table->records[pair.recordIndex];
    bool on = pair.state != 0;
    if (!on) record->startWhenReady.store(0, kRelaxed);
    if (on == record->isSwitchedOn() || !record->module) return;
    if (on && !record->module->isReadyToRun()) {
        // The audio thread may not wait for the module's memory: a helper thread makes it ready, and the switch
        // goes on, faded in as ever, at the first chunk after that (startReadySwitches).
        if (audioMan && audioMan->onRunningAudioThread()) {
            record->module->requestReadyToRun();
            record->startWhenReady.store(1, kRelaxed);
            switchesWaiting.store(true, kRelaxed);
            return;
        }
        record->module->makeReadyToRun();
    }
    if (on) {
        startFadeOut(this, record);
        record->setSwitchedOn(true);
        // The module comes back from a fresh state rather than from where it stopped.
        record->resetPending.store(1, kRelaxed);
    } else {
        startFadeIn(this, record);
        record->setSwitchedOn(false);
    }

    QV_AudioObject* linked[kMaxLinkedModules];
    int32_t count = record->module->getLinkedModules(linked, kMaxLinkedModules);
    if (count > kMaxLinkedModules) count = kMaxLinkedModules;
    for (int32_t n = 0; n < count; ++n) {
        for (int32_t i = 1; i < table->moduleCount; ++i) {
            CircuitModule* other = &table->records[i];
            if (other->module != linked[n]) continue;
            if (on) startFadeOut(this, other);
            else startFadeIn(this, other);
            other->setSwitchedOn(on);
            break;
        }
    }
}

void QV_CircuitObject::startReadySwitches(CircuitModule* ownRecord, QV_ProcessBlock* processBlock) {
    CircuitRunTable* table = runTable();
    if (!table || !table->activeSwitches) return;
    bool waiting = false, started = false;
    for (int32_t k = 0; k < table->activeSwitchCount; ++k) {
        const int32_t index = table->activeSwitches[k].recordIndex;
        if (index < 0 || index >= table->moduleCount) continue;
        CircuitModule* record = &table->records[index];
        if (!record->startWhenReady.load(kRelaxed) || !record->module) continue;
        if (!record->module->isReadyToRun()) {
            // Asked again: the module's memory may have been made anew meanwhile (a new sample rate).
            record->module->requestReadyToRun();
            waiting = true;
            continue;
        }
        record->startWhenReady.store(0, kRelaxed);
        switchChanged(k);
        started = true;
    }
    switchesWaiting.store(waiting, kRelaxed);
    if (started) buildRunList(ownRecord, processBlock);
}

void QV_CircuitObject::prepareSwitchedOnModules() {
    CircuitRunTable* table = runTable();
    if (!table || !table->records) return;
    for (int32_t i = 0; i < table->moduleCount; ++i) {
        QV_AudioObject* module = table->records[i].module;
        if (!module) continue;
        if (table->records[i].isSwitchedOn() && !module->isReadyToRun()) module->makeReadyToRun();
        if (module->isContainer())
            if (auto* child = dynamic_cast<QV_CircuitObject*>(module)) child->prepareSwitchedOnModules();
    }
}

void QV_CircuitObject::applyPendingReset(CircuitModule* record, QV_ProcessBlock* processBlock) {
    if (record->resetPending.load(kRelaxed) && record->resetPending.exchange(0, kRelaxed))
        record->module->setSampleRate(processBlock);
}

void QV_CircuitObject::runBypassFade(int32_t* start, int32_t* length, CircuitModule* record,
                                     QV_ProcessBlock* processBlock) {
    QV_AudioObject* module = record->module;
    int32_t channels = module->getNumChannels();
    if (channels > QV_ProcessBlock::kMaxChannels) channels = QV_ProcessBlock::kMaxChannels;
    const int32_t n = *length * 16;
    const int32_t first = *start * 16;
    float position = record->fadePosition.load(kRelaxed);
    const bool towardsBypass = record->fadeDirection.load(kRelaxed) != 0;

    if (position >= 1.0f && !towardsBypass) module->setSampleRate(processBlock);

    double g0 = position;
    if (!(position > 0.0f && position < 1.0f) && record->fadeStart.load(kRelaxed) < processBlock->unitCounter)
        g0 = towardsBypass ? 1.0 : 0.0;  // a stale request jumps to its target

    float* chunk = processBlock->chunkBuffers;
    float* scratch = processBlock->fadeScratch;
    for (int32_t c = 0; c < channels; ++c)
        memcpy(scratch + c * QV_ProcessBlock::kFadeScratchFloats + first,
               chunk + (record->inputOffset + c) * QV_ProcessBlock::kChunkSamples + first, sizeof(float) * size_t(n));

    if (towardsBypass && !module->isReadyToRun()) {
        // A module switched off before it ever ran (a new instance's switches are on until its patch sets them)
        // has no output to fade from: it is not run, which would take its memory, and gives its input.
        for (int32_t c = 0; c < channels; ++c)
            memcpy(chunk + (record->outputOffset + c) * QV_ProcessBlock::kChunkSamples + first,
                   scratch + c * QV_ProcessBlock::kFadeScratchFloats + first, sizeof(float) * size_t(n));
    } else if (record->processFunction) {
        record->processFunction(start, length, record, processBlock);
    }

    const int32_t fadeLength = static_cast<int32_t>(processBlock->sampleRate * record->fadeTime);
    if (fadeLength <= 0) {
        // No sample rate yet: there is nothing to fade over, the switch takes effect at once.
        if (towardsBypass)
            for (int32_t c = 0; c < channels; ++c)
                memcpy(chunk + (record->outputOffset + c) * QV_ProcessBlock::kChunkSamples + first,
                       scratch + c * QV_ProcessBlock::kFadeScratchFloats + first, sizeof(float) * size_t(n));
        stopFade(record, towardsBypass ? 1.0f : 0.0f);
        return;
    }

    const double step = (towardsBypass ? 1.0 : -1.0) / fadeLength;
    const double gEnd = g0 + n * step;
    const bool hasWork = towardsBypass ? g0 < 1.0 : g0 > 0.0;
    int32_t fading = 0;  // samples that cross-fade; the rest take the target's signal
    if (hasWork) {
        if (gEnd > 1.0) fading = static_cast<int32_t>(std::floor((1.0 - g0) / step));
        else if (gEnd < 0.0) fading = static_cast<int32_t>(std::floor(g0 / -step));
        else fading = n;
        if (fading > n) fading = n;
        if (fading < 0) fading = 0;
    }

    for (int32_t c = 0; c < channels; ++c) {
        float* out = chunk + (record->outputOffset + c) * QV_ProcessBlock::kChunkSamples + first;
        const float* saved = scratch + c * QV_ProcessBlock::kFadeScratchFloats + first;
        for (int32_t k = 0; k < fading; ++k) {
            double g = g0 + k * step;
            out[k] = static_cast<float>(g * saved[k] + (1.0 - g) * out[k]);
        }
        // Past the fade: bypassed takes the saved input, active keeps the module's output.
        if (towardsBypass) memcpy(out + fading, saved + fading, sizeof(float) * size_t(n - fading));
    }

    if (gEnd <= 0.0 || gEnd >= 1.0) stopFade(record, gEnd <= 0.0 ? 0.0f : 1.0f);
    else record->fadePosition.store(static_cast<float>(gEnd), kRelaxed);
}
