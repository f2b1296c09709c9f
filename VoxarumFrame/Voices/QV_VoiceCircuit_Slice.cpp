// One voice over part of a call (audio thread): controller ramps, the circuit's own sources, glide, the
// stored values of other voices' sources, and the per-voice children.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Parameters/QV_ParameterBlock.h"
#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

using namespace QV_VoiceState;

namespace {
constexpr float kSettled = 0.00006103888f;
constexpr int32_t kLastTrackedSection = 46;
constexpr int32_t kVoiceEnded = 0x20;
// Gate, velocity, pressure, two keys and three per-voice constants.
constexpr int32_t kOwnSources = 8;

float bendRange(const QV_VoiceCircuitSettings& s, int32_t entry) {
    if (entry <= 24) return static_cast<float>(entry < 0 ? 0 : entry);
    if (entry == 25) return 36.0f;
    if (entry == 26) return 48.0f;
    return s.mpeBendRange;
}

// Bit k set: section k (1 to 46) is in use. The parameter core rewrites the usage words from whichever thread
// changes an assignment; one read serves the whole slice.
uint64_t usedSectionBits(const QV_ProcessBlock* pb) {
    const uint64_t low = QV_loadShared(pb->usageWords[0]) & 0x7FFFFFu;
    const uint64_t high = QV_loadShared(pb->usageWords[1]) & 0x7FFFFFu;
    return (low << 1) | (high << 24);
}

float* sectionSlice(QV_ProcessBlock* pb, int32_t section, int32_t start) {
    if (!pb->modulationBuffer || section <= 0 || section >= pb->sectionCount) return nullptr;
    return pb->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * start;
}

// Runs a child for one voice. The record is shared by all voices: it points at this voice's state for the run,
// then back. True when the child ended the voice.
// kHasState: the caller knows the record has a state.
template <bool kHasState = false, typename Run>
[[gnu::always_inline]] inline bool runChildForVoice(CircuitModule* record, void* sharedState, int64_t stateOffset,
                                                    uint8_t voiceIndex, Run&& run) {
    if (kHasState || sharedState) record->instanceState = static_cast<uint8_t*>(sharedState) + stateOffset;
    record->voiceIndex = voiceIndex;
    // Only this thread sets the bit, so a clear bit needs no (locked) read-modify-write.
    if (record->flags.load(std::memory_order_relaxed) & kVoiceEnded)
        record->flags.fetch_and(~kVoiceEnded, std::memory_order_relaxed);
    run();
    const bool ended = record->flags.load(std::memory_order_relaxed) & kVoiceEnded;
    record->instanceState = sharedState;
    if (ended) record->flags.fetch_and(~kVoiceEnded, std::memory_order_relaxed);
    return ended;
}
}  // namespace

// This and the next two run once per voice slice, from renderSlice only: inline there.
QV_VoiceCircuit::SliceLayout QV_VoiceCircuit::sliceLayout(const QV_ProcessBlock* pb, int32_t start,
                                                          int32_t length) const {
    SliceLayout layout;
    layout.start = start;
    layout.length = length;
    const QV_VoiceCircuitSettings* st = settings();
    if (!st) return layout;
    float* buffer = pb->modulationBuffer;
    const int32_t first = st->modWheelSection;
    if (buffer && first > 0 && first + 4 <= pb->sectionCount)
        layout.controllers = buffer + first * QV_ProcessBlock::kSectionFloats + 4 * start;
    const int32_t o = st->firstBufferSection;
    if (buffer && o > 0 && o + kOwnSources <= pb->sectionCount && numModSources >= kOwnSources)
        layout.ownSections = buffer + o * QV_ProcessBlock::kSectionFloats + 4 * start;
    layout.wheel = sectionSlice(const_cast<QV_ProcessBlock*>(pb), first > 0 ? first + 1 : 0, start);
    layout.pressureLimit = pb->smoothingMode == 1 ? 0.0015f : pb->smoothingMode == 2 ? 0.0004f : 0.01f;
    layout.bendUp = bendRange(*st, st->pitchBendUp);
    layout.bendDown = bendRange(*st, st->pitchBendDown);
    layout.fine = st->fineTune / 6400.0f;
    const int32_t written = numModSources < kOwnSources ? numModSources : kOwnSources;
    layout.copiesOwnValues = firstModSource > 0 && firstModSource + written <= QV_ProcessBlock::kMaxSourceValues &&
                             o >= 0 && o + written <= QV_VoiceRecord::kSectionValues;
    // Sources of per-voice modules keep their value from the voice's last run.
    const int32_t firstKept = o + numModSources;
    const int32_t endKept = pb->sectionCount;
    uint64_t kept = ~uint64_t(0);
    if (firstKept > 0) kept &= firstKept >= 64 ? 0 : ~uint64_t(0) << firstKept;
    if (endKept <= kLastTrackedSection) kept &= endKept <= 0 ? 0 : (uint64_t(1) << endKept) - 1;
    layout.keptSections = kept;
    // The Gate source runs until its fade has ended.
    if (pb->sectionActive && o > 0 && o < pb->sectionCount) layout.gateRunning = &pb->sectionActive[o];
    layout.readBackFrom = firstKept > 1 ? firstKept : 1;
    layout.readBackEnd = pb->sectionCount < QV_VoiceRecord::kSectionValues ? pb->sectionCount
                                                                           : QV_VoiceRecord::kSectionValues;
    return layout;
}

[[gnu::always_inline]] inline void QV_VoiceCircuit::rampControllers(QV_VoiceRecord* v,
                                                                   const QV_VoiceCircuitSettings* st, int32_t start,
                                                                   int32_t length, QV_ProcessBlock* pb,
                                                                   const SliceLayout& layout) {
    const int32_t first = st->modWheelSection;
    if (first <= 0 || length <= 0) return;
    const int32_t channel = validChannel(v->channel) ? v->channel : 0;
    const float targets[4] = {modWheel[channel], pitchWheel[channel], controlA[channel], controlB[channel]};
    const int32_t n = 4 * length;
    // The usual case: all four have settled on their targets and the buffer holds their sections. Each then takes
    // its target and fills its values with it, as the general loop below would, in whole units.
    bool settled = layout.controllers != nullptr;
    for (int32_t c = 0; c < 4 && settled; ++c) settled = std::fabs(targets[c] - v->controllers[c]) < kSettled;
    if (settled) {
        float* base = layout.controllers;
        for (int32_t c = 0; c < 4; ++c) smoothingSteps[c][channel] = 0.0f;
        std::memcpy(v->controllers, targets, sizeof targets);
        // Unit by unit, the four sections side by side: one loop for all four.
        for (int32_t g = 0; g < n; g += 4)
            for (int32_t c = 0; c < 4; ++c)
                for (int32_t k = 0; k < 4; ++k) base[c * QV_ProcessBlock::kSectionFloats + g + k] = targets[c];
        return;
    }
    for (int32_t c = 0; c < 4; ++c) {
        const float lower = c == 1 ? -1.0f : 0.0f;
        float current = v->controllers[c];
        float& step = smoothingSteps[c][channel];
        const float d = targets[c] - current;
        if (std::fabs(d) < kSettled) {
            current = targets[c];
            step = 0.0f;
        } else if (pb->smoothingMode == 1) {
            step = 0.3f * d / static_cast<float>(n);
        } else if (pb->smoothingMode == 2) {
            const float room = (1.05f - std::fabs(d)) * 0.5f;
            const float h = pb->samplePeriod * 12.0f * d / (room * room);
            if (std::fabs(step) < std::fabs(h)) step = h;
            // A step that would pass the target within the slice falls back to a straight ramp.
            if (std::fabs(step * n) > std::fabs(d) || step * d < 0.0f) step = d / static_cast<float>(n);
        } else {
            step = d / static_cast<float>(n);
        }
        float* values = sectionSlice(pb, first + c, start);
        for (int32_t i = 0; i < n; ++i) {
            if (step != 0.0f) {
                current += step;
                if (current <= lower || current >= 1.0f) {
                    current = current <= lower ? lower : 1.0f;
                    step = 0.0f;
                }
            }
            if (values) values[i] = current;
        }
        v->controllers[c] = current;
    }
}

[[gnu::always_inline]] inline void QV_VoiceCircuit::writeOwnSources(QV_VoiceRecord* v,
                                                                   const QV_VoiceCircuitSettings* st, int32_t start,
                                                                   int32_t length, QV_ProcessBlock* pb, bool idle,
                                                                   const SliceLayout& layout) {
    const int32_t o = st->firstBufferSection;
    const int32_t n = 4 * length;
    const int32_t channel = validChannel(v->channel) ? v->channel : 0;
    const int32_t sources = numModSources;

    // Glide: the phase moves on, and the key-follow base moves linearly from the old to the new pitch.
    float from1 = v->glideStart1 + (v->pitch1 - v->glideStart1) * v->glidePhase1;
    float from2 = v->glideStart2 + (v->pitch2 - v->glideStart2) * v->glidePhase2;
    // A glide whose phases have both reached 1 has nothing left to advance.
    if (!idle && !(v->glidePhase1 >= 1.0f && v->glidePhase2 >= 1.0f)) {
        const float spread =
            st->glideSpread && st->glideSpreadLength > 0 ? 0.9f * st->glideSpread[v->index % st->glideSpreadLength] + 1.0f
                                                          : 1.0f;
        auto advance = [&](float& phase, float startPitch, float target, float seconds, float* last) {
            if (phase >= 1.0f) return;
            if (seconds <= 0.0f) {
                phase = 1.0f;
                if (last) *last = target;
                return;
            }
            float rate = glideStepPerUnit(pb->sampleRate, seconds);
            if (st->glideMode == 1) {
                // The glide's whole distance sets the rate, so that an octave takes as long as in time mode.
                const float distance = (target - startPitch) / 64.0f;
                const float scale = std::fabs(distance) * 16.0f / 3.0f;
                if (scale > 0.0f) rate /= scale;
            }
            phase += static_cast<float>(length) * rate;
            if (phase > 1.0f) phase = 1.0f;
            if (last) *last = startPitch + (target - startPitch) * phase;
        };
        const bool followsChannel = lastVoiceStarted[channel] == v->index;
        advance(v->glidePhase1, v->glideStart1, v->pitch1, st->glide / 100.0f * spread,
                followsChannel ? &lastPitch1[channel] : nullptr);
        float t2 = (st->glide + st->glide2) / 100.0f * spread;
        advance(v->glidePhase2, v->glideStart2, v->pitch2, t2 > 0.0f ? t2 : 0.0f,
                followsChannel ? &lastPitch2[channel] : nullptr);
    }
    const float to1 = v->glideStart1 + (v->pitch1 - v->glideStart1) * v->glidePhase1;
    const float to2 = v->glideStart2 + (v->pitch2 - v->glideStart2) * v->glidePhase2;

    // Pressure moves towards the key's current pressure, no faster than the smoothing mode allows.
    const int32_t pressureKey = v->note().key1 >= 0 && v->note().key1 < kKeys ? v->note().key1 : 0;
    const float pressureLimit = layout.pressureLimit;
    float pressureStep = (channelPressure[channel][pressureKey] - v->pressure) / static_cast<float>(n > 0 ? n : 1);
    if (pressureStep > pressureLimit) pressureStep = pressureLimit;
    if (pressureStep < -pressureLimit) pressureStep = -pressureLimit;

    const float stackTranspose = sources >= 6 && v->stackIndex >= 0 && v->stackIndex < 8
                                     ? st->stackTransposes[v->stackIndex]
                                     : 0.0f;
    const float* wheel = layout.wheel;
    const float wheelNow = v->controllers[1];
    const float bendUp = layout.bendUp;
    const float bendDown = layout.bendDown;
    const float fine = layout.fine;

    float values[8] = {};
    const float constantValues[3] = {v->alternate, v->random, v->stackPosition};
    if (float* base = layout.ownSections) {
        // The usual case, every section written: the voice's levels stay in locals while the loop stores.
        float gateLevel = v->gateLevel;
        float pressureLevel = v->pressure;
        const float fadeStep = v->fadeStep;
        const float velocityValue = v->velocity;
        for (int32_t i = 0; i < n; ++i) {
            values[0] = gateLevel * gateLevel;
            gateLevel -= fadeStep;
            if (gateLevel < 0.0f) gateLevel = 0.0f;
            pressureLevel += pressureStep;
            const float w = wheel ? wheel[i] : wheelNow;
            const float bend = w * (w >= 0.0f ? bendUp : bendDown) / 64.0f;
            const float f = static_cast<float>(i + 1) / static_cast<float>(n);
            values[3] = (from1 + (to1 - from1) * f + stackTranspose - 64.0f) / 64.0f + bend + fine;
            values[4] = (from2 + (to2 - from2) * f + stackTranspose - 64.0f) / 64.0f + bend + fine;
            float* at = base + i;
            at[0] = values[0];
            at[2 * QV_ProcessBlock::kSectionFloats] = pressureLevel;
            at[3 * QV_ProcessBlock::kSectionFloats] = values[3];
            at[4 * QV_ProcessBlock::kSectionFloats] = values[4];
        }
        // The four sections that hold one value each are filled in whole units (n counts four per unit), so
        // that each needs no loop of its own with a remainder.
        for (int32_t g = 0; g < n; g += 4) {
            float* at = base + g;
            for (int32_t k = 0; k < 4; ++k) {
                at[QV_ProcessBlock::kSectionFloats + k] = velocityValue;
                at[5 * QV_ProcessBlock::kSectionFloats + k] = constantValues[0];
                at[6 * QV_ProcessBlock::kSectionFloats + k] = constantValues[1];
                at[7 * QV_ProcessBlock::kSectionFloats + k] = constantValues[2];
            }
        }
        v->gateLevel = gateLevel;
        v->pressure = pressureLevel;
        if (n > 0) {
            values[1] = velocityValue;
            values[2] = pressureLevel;
        }
    } else {
        // The eight sections follow each other; where the buffer holds them all, one test serves them all.
        const bool allSlices = pb->modulationBuffer && o > 0 && o + kOwnSources <= pb->sectionCount;
        float* slices[kOwnSources];
        for (int32_t k = 0; k < kOwnSources; ++k)
            slices[k] = allSlices ? pb->modulationBuffer + (o + k) * QV_ProcessBlock::kSectionFloats + 4 * start
                                  : sectionSlice(pb, o + k, start);
        float* gate = slices[0];
        float* velocity = slices[1];
        float* pressure = slices[2];
        float* key1 = sources > 3 ? slices[3] : nullptr;
        float* key2 = sources > 4 ? slices[4] : nullptr;
        float* constants[3] = {nullptr, nullptr, nullptr};
        for (int32_t k = 0; k < 3 && sources >= 6 && 5 + k < sources; ++k) constants[k] = slices[5 + k];

        for (int32_t i = 0; i < n; ++i) {
            values[0] = v->gateLevel * v->gateLevel;
            v->gateLevel -= v->fadeStep;
            if (v->gateLevel < 0.0f) v->gateLevel = 0.0f;
            values[1] = v->velocity;
            v->pressure += pressureStep;
            values[2] = v->pressure;
            const float w = wheel ? wheel[i] : wheelNow;
            const float bend = w * (w >= 0.0f ? bendUp : bendDown) / 64.0f;
            const float f = static_cast<float>(i + 1) / static_cast<float>(n);
            values[3] = (from1 + (to1 - from1) * f + stackTranspose - 64.0f) / 64.0f + bend + fine;
            values[4] = (from2 + (to2 - from2) * f + stackTranspose - 64.0f) / 64.0f + bend + fine;
            if (gate) gate[i] = values[0];
            if (velocity) velocity[i] = values[1];
            if (pressure) pressure[i] = values[2];
            if (key1) key1[i] = values[3];
            if (key2) key2[i] = values[4];
            for (int32_t k = 0; k < 3; ++k)
                if (constants[k]) constants[k][i] = constantValues[k];
        }
    }
    for (int32_t k = 5; k < 8; ++k) values[k] = constantValues[k - 5];
    const int32_t written = sources < kOwnSources ? sources : kOwnSources;
    if (layout.copiesOwnValues) {
        // The usual count as a fixed-size copy, which needs no library call.
        if (written == kOwnSources) {
            std::memcpy(pb->currentValues + firstModSource, values, sizeof values);
            std::memcpy(v->sectionValues + o, values, sizeof values);
            return;
        }
        for (int32_t k = 0; k < written; ++k) {
            pb->currentValues[firstModSource + k] = values[k];
            v->sectionValues[o + k] = values[k];
        }
        return;
    }
    for (int32_t k = 0; k < written; ++k) {
        const int32_t source = firstModSource + k;
        if (source > 0 && source < QV_ProcessBlock::kMaxSourceValues) pb->currentValues[source] = values[k];
        if (o + k >= 0 && o + k < QV_VoiceRecord::kSectionValues) v->sectionValues[o + k] = values[k];
    }
}

bool QV_VoiceCircuit::applyVoiceModulation(CircuitModule* record, int32_t valueIndex, QV_ProcessBlock* pb) {
    if (!isInUse() || !record) return false;
    bool any = false;
    int32_t applied = 0;
    for (ModulationLink* link = getFirstModulationLink(); link && applied < ModulationLink::kMaxAppliedLinks;
         link = link->next, ++applied)
        if (link->processor) any |= link->processor->applyLink(link, record->voiceIndex, valueIndex, pb,
                                                               record->parameters, 0);
    return any;
}

void QV_VoiceCircuit::restoreVoiceModulation(CircuitModule*, QV_ProcessBlock*) {
    for (QV_ParameterProcessor* processor = getProcessorHead(); processor; processor = processor->previousProcessor)
        processor->restore(this);
}

// In runModule's order, so that the usage answer is asked only where runModule would ask it.
bool QV_VoiceCircuit::runsPlain(CircuitModule* record, QV_AudioObject* module) {
    return !record->resetPending.load(std::memory_order_relaxed) && record->isSwitchedOn() && !module->isInUse() &&
           !record->isFading() && record->processFunction;
}

bool QV_VoiceCircuit::prepareChildSteps(QV_ProcessBlock* pb, int32_t start, int32_t length) {
    CircuitRunTable* table = runTable();
    if (!table || table->runCount > CircuitRunTable::kRunListSize) return false;
    preparedCount = 0;
    allStepsPlain = true;
    for (int32_t step = 0; step < table->runCount; ++step) {
        const int32_t index = table->runOrder[step];
        CircuitModule* record = index >= 0 && index < table->moduleCount ? &table->records[index] : nullptr;
        QV_AudioObject* module = record ? record->module : nullptr;
        if (!module) continue;
        PreparedStep& prepared = preparedSteps[preparedCount];
        prepared.record = record;
        prepared.process = nullptr;
        prepared.sharedState = record->instanceState;
        prepared.sourceSlots = nullptr;
        prepared.oneSourceSlots = nullptr;
        prepared.sourceValues = nullptr;
        prepared.sources = 0;
        prepared.modSource = module->isModSource();
        prepared.planned = false;
        if (!runsPlain(record, module)) {
            ++preparedCount;
            allStepsPlain = false;
            continue;
        }
        // A plain child runs only while it is active: one that runs only while one of its sources is in use
        // rests while none is.
        if (module->restsForCall(record, pb) || !module->isSourceInUse(pb)) continue;
        ++preparedCount;
        if (!prepared.sharedState) allStepsPlain = false;
        prepared.process = record->processFunction;
        prepared.planned = module->beginCall(record, pb, start, length);
        prepared.sources = module->numModSources;
        const int32_t count = module->numModSources;
        const int32_t firstSection = module->firstBufferSection;
        const int32_t firstSource = module->firstModSource;
        if (count > 0 && pb && pb->modulationBuffer && firstSection > 0 && firstSection + count <= pb->sectionCount &&
            firstSource > 0 && firstSource + count <= QV_ProcessBlock::kMaxSourceValues) {
            prepared.sourceSlots = pb->modulationBuffer + firstSection * QV_ProcessBlock::kSectionFloats;
            prepared.sourceValues = pb->currentValues + firstSource;
            if (count == 1) prepared.oneSourceSlots = prepared.sourceSlots;
        }
    }
    return true;
}

void QV_VoiceCircuit::endChildCalls() {
    for (int32_t step = 0; step < preparedCount; ++step)
        if (preparedSteps[step].planned) preparedSteps[step].record->module->endCall();
}

[[gnu::always_inline]] inline void QV_VoiceCircuit::runPreparedChildren(QV_VoiceRecord* v,
                                                                       const QV_VoiceCircuitSettings* st,
                                                                       int32_t start, int32_t length,
                                                                       QV_ProcessBlock* pb, bool idle) {
    const int64_t stateOffset = int64_t(st->childStride) * v->index;
    const auto voiceIndex = static_cast<uint8_t>(v->index);
    const PreparedStep* const end = preparedSteps + preparedCount;
    // One loop for an idle voice and one for a sounding voice, and one for a call whose steps are all plain and
    // have a state, so that the usual one asks nothing per child.
    auto runSteps = [&](auto idleVoice, auto allPlain) {
        for (const PreparedStep* step = preparedSteps; step != end; ++step) {
            const PreparedStep& prepared = *step;
            if (decltype(idleVoice)::value && !prepared.modSource) continue;
            CircuitModule* record = prepared.record;
            auto run = [&] {
                if (!decltype(allPlain)::value && !prepared.process) {
                    runModule(this, start, length, record, pb);
                    return;
                }
                // runModule's plain path.
                void* ownBlock = record->parameters;
                int32_t s = start, l = length;
                prepared.process(&s, &l, record, pb);
                if (const float* slots = prepared.oneSourceSlots) {
                    // Most modules have one source: its value needs no loop.
                    const float value = slots[QV_lastValueIndex(s, l)];
                    if (value != kSectionMismatchMarker) *prepared.sourceValues = value;
                    // The checked walk, which reports the mismatch.
                    else collectSourceValues(record->module, s, l, pb);
                } else if (prepared.sources > 0) {
                    int32_t j = 0;
                    if (prepared.sourceSlots) {
                        const float* slot = prepared.sourceSlots + QV_lastValueIndex(s, l);
                        float* current = prepared.sourceValues;
                        for (; j < prepared.sources && *slot != kSectionMismatchMarker;
                             ++j, slot += QV_ProcessBlock::kSectionFloats)
                            current[j] = *slot;
                    }
                    // The checked walk, which also reports a mismatch.
                    if (j != prepared.sources) collectSourceValues(record->module, s, l, pb);
                }
                record->parameters = ownBlock;
            };
            const bool ended = runChildForVoice<decltype(allPlain)::value>(record, prepared.sharedState, stateOffset,
                                                                           voiceIndex, run);
            if (ended && v->playing != 0) {
                v->playing = 0;
                stepState(v);
            }
        }
    };
    if (idle) runSteps(std::true_type{}, std::false_type{});
    else if (allStepsPlain) runSteps(std::false_type{}, std::true_type{});
    else runSteps(std::false_type{}, std::false_type{});
}

void QV_VoiceCircuit::runVoiceChildren(QV_VoiceRecord* v, int32_t start, int32_t length, QV_ProcessBlock* pb,
                                       bool idle) {
    // The table and the voice's place in the shared states are read once: no child changes them while the
    // voice runs, and the calls through the process functions would otherwise make every step read them again.
    CircuitRunTable* table = runTable();
    const int32_t runCount = table->runCount;
    const int32_t moduleCount = table->moduleCount;
    const int32_t* runOrder = table->runOrder;
    CircuitModule* records = table->records;
    const int64_t stateOffset = int64_t(settings()->childStride) * v->index;
    const auto voiceIndex = static_cast<uint8_t>(v->index);
    for (int32_t step = 0; step < runCount; ++step) {
        const int32_t index = runOrder[step];
        if (index < 0 || index >= moduleCount) continue;
        CircuitModule* record = &records[index];
        QV_AudioObject* module = record->module;
        if (!module || (idle && !module->isModSource())) continue;
        // Active only while one of its sources is in use, as in prepareChildSteps; it settles what its skipped
        // runs would have left.
        if (runsPlain(record, module) && !module->isSourceInUse(pb)) {
            module->restsForCall(record, pb);
            continue;
        }
        const bool ended =
            runChildForVoice(record, record->instanceState, stateOffset, voiceIndex,
                             [&] { runModule(this, start, length, record, pb); });
        if (ended && v->playing != 0) {
            v->playing = 0;
            stepState(v);
        }
    }
}

void QV_VoiceCircuit::renderSlice(QV_VoiceRecord* v, int32_t s, int32_t l, QV_ProcessBlock* pb, bool idle) {
    QV_VoiceCircuitSettings* st = settings();
    if (!st || l <= 0) return;
    const int32_t z = v->index;
    CircuitModule* ownRecord = callRecord;
    const int32_t channel = validChannel(v->channel) ? v->channel : 0;

    if (st->effectiveMode == kDuo && !idle) {
        int32_t k1 = v->key1, k2 = v->key2;
        if (getDuoNotes(channel, &k1, &k2) && (k1 != v->duoKey1 || k2 != v->duoKey2)) {
            const float keep = 1.0f - st->glideRange / 100.0f;
            if (k1 != v->duoKey1) {
                v->duoKey1 = k1;
                v->pitch1 = pitchOfKey(static_cast<float>(k1), channel, z);
                v->glideStart1 = lastPitch1[channel] + (v->pitch1 - lastPitch1[channel]) * keep;
                v->glidePhase1 = 0.0f;
            }
            if (k2 != v->duoKey2) {
                v->duoKey2 = k2;
                v->pitch2 = pitchOfKey(static_cast<float>(k2), channel, z);
                v->glideStart2 = lastPitch2[channel] + (v->pitch2 - lastPitch2[channel]) * keep;
                v->glidePhase2 = 0.0f;
            }
        }
    }

    SliceLayout ownLayout;
    const SliceLayout& layout = callLayoutReady && callLayout.start == s && callLayout.length == l
                                    ? callLayout
                                    : (ownLayout = sliceLayout(pb, s, l));
    rampControllers(v, st, s, l, pb, layout);
    writeOwnSources(v, st, s, l, pb, idle, layout);

    // Sources of per-voice modules keep their value from this voice's last run.
    const int32_t firstKept = st->firstBufferSection + numModSources;
    const int32_t endKept = pb->sectionCount;
    // The bits lie from 1 to below the section count and kLastTrackedSection, so every section is in the
    // buffer and has a current value.
    static_assert(kLastTrackedSection < QV_ProcessBlock::kMaxSourceValues &&
                  kLastTrackedSection < QV_VoiceRecord::kSectionValues);
    uint64_t kept = usedSectionBits(pb) & layout.keptSections;
    float* const keptBase = pb->modulationBuffer ? pb->modulationBuffer + 4 * s : nullptr;
    while (kept != 0) {
        const int32_t k = __builtin_ctzll(kept);
        kept &= kept - 1;
        // The value is read once: the buffer never overlaps the voice record.
        const float value = v->sectionValues[k];
        if (keptBase) {
            // In whole units, as the slice's other sections.
            float* values = keptBase + k * QV_ProcessBlock::kSectionFloats;
            for (int32_t g = 0; g < 4 * l; g += 4)
                for (int32_t i = 0; i < 4; ++i) values[g + i] = value;
        }
        pb->currentValues[k] = value;
    }
    for (int32_t k = firstKept > kLastTrackedSection ? firstKept : kLastTrackedSection + 1; k < endKept; ++k)
        std::printf("Oi, no activity status for ModBuffer %d\n", k);

    // Most circuits' own parameters carry no modulation: the inline usage answer spares the call.
    const bool modulated = isInUse() && applyVoiceModulation(ownRecord, QV_lastValueIndex(s, l), pb);
    pb->pendingNoteKey = v->note().key1;
    pb->pendingNoteVelocity = static_cast<int32_t>(v->velocity * 127.0f);

    // The Gate source runs until its fade has ended; a mixer amplified by it then finishes the voice.
    int32_t* gateRunning = layout.gateRunning;
    if (gateRunning) *gateRunning = 1;
    if (v->fadeUnits < QV_VoiceRecord::kNoFade) {
        v->fadeUnits -= l;
        if (v->fadeUnits <= 0) {
            v->fadeUnits = QV_VoiceRecord::kNoFade;
            v->fadeStep = 0.0f;
            if (gateRunning) *gateRunning = 0;
            if (v->playing == 2) v->playing = 0;
            v->gateLevel = 0.0f;
        }
    }

    if (stepsPrepared) runPreparedChildren(v, st, s, l, pb, idle);
    else runVoiceChildren(v, s, l, pb, idle);

    if (modulated && ownRecord->parameters == getParameterBlock()) restoreVoiceModulation(ownRecord, pb);
    // Only the sections kept for the next slice (the loop above) are read back.
    const int32_t last = QV_lastValueIndex(s, l);
    for (int32_t k = layout.readBackFrom; k < layout.readBackEnd; ++k)
        v->sectionValues[k] = pb->modulationBuffer[k * QV_ProcessBlock::kSectionFloats + last];
    v->buffersCleared = 0;
    v->previousState = v->state;
}
