// The voice render (audio thread): which voices run in a call, note starts with their steal fades, state
// steps, and the end-of-call bookkeeping. The per-voice slice lives in QV_VoiceCircuit_Slice.cpp.
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "VoxarumFrame/Voices/QV_VoiceRandom.h"

using namespace QV_VoiceState;

namespace {
// Renders one call for the circuit's voices. processVoices passes the range to renderCall, which
// lists the voices to run, sends each through renderVoice and then updates the counters and the
// current voice. renderVoice splits the range at the voice's eventUnit, a count of units from the
// call's start: at the event it runs stepState and then a gate-off or startNote, and renders the
// rest as its own slice. A start over a sounding note may wait for a short fade. A pending
// eventUnit is lowered by the call length, so later events come due in later calls.
constexpr int32_t kMaxRenderList = 256;
constexpr int32_t kStealFadeUnits = 28;
// A slice lowers the gate level four times per unit, so 28 units take 112 steps of 1/112 and bring
// it from 1 to 0 just as the fade ends.
constexpr float kStealFadeStep = 1.0f / 112.0f;
constexpr int32_t kGateOffFadeUnits = 111;
// 111 units make 444 steps of 1/448, which leaves 4/448 of the level; renderSlice sets it to 0
// when the units run out.
constexpr float kGateOffFadeStep = 1.0f / 448.0f;
constexpr int32_t kNoEventAfterGateOff = 0x7FFFFFFE;
constexpr int32_t kNoEventAfterStart = 0x7FFFFFFD;
constexpr int32_t kNoEventAfterSteal = 0x7FFFFFFC;

// An assertion on the render thread only logs: unwinding through the host's process call would crash it.
void logRenderAssertion(int32_t line, const char* text) {
    QV_STD::printMessage("Assert failed at VoxarumFrame/QV_VoiceCircuit line %d: \"%s\"", line, text);
}
}  // namespace

QV_ProcessFunction QV_VoiceCircuit::getProcessFunction(QV_ProcessBlock*) { return &QV_VoiceCircuit::processVoices; }

void QV_VoiceCircuit::processVoices(int32_t* start, int32_t* length, CircuitModule* ownRecord,
                                    QV_ProcessBlock* processBlock) {
    auto* circuit = static_cast<QV_VoiceCircuit*>(ownRecord->module);
    if (auto* chunk = static_cast<ChunkState*>(ownRecord->instanceState)) {
        chunk->length = *length;
        chunk->start = *start;
    }
    // runVoiceChildren reads the run table without a test of its own, so a circuit lacking one has
    // to stop here.
    if (!circuit || !circuit->voices || !circuit->settings() || !circuit->runTable()) return;
    circuit->renderCall(*start, *length, ownRecord, processBlock);
}

void QV_VoiceCircuit::emitGate(QV_VoiceRecord* v, int32_t gateState, float velocity, int32_t key, float pitch) {
    if (!processBlock || !processBlock->gateChainHead) return;
    QV_GateEvent gate;
    gate.voice = v->index;
    gate.state = gateState;
    gate.velocity = velocity;
    gate.note = key;
    gate.channel = v->channel;
    gate.noteId = -1;
    gate.pitch = pitch;
    processBlock->gateChainHead->receiveGate(gate, processBlock);
}

// Moves a voice one state on: triggered to playing, a scheduled release to its release, and either
// release to idle. It runs when an event comes due and when a child ends the voice; other states
// stay as they are.
void QV_VoiceCircuit::stepState(QV_VoiceRecord* v) {
    v->age = nextAge();
    switch (v->state) {
        case k_triggered:
            v->state = k_playing;
            v->channel = v->note().channel;
            v->stackIndex = v->note().stackIndex;
            break;
        case k_releaseScheduled: v->state = k_releasing; break;
        case k_releasing:
        case k_fastReleasing: v->state = k_idle; break;
        case k_fastReleaseScheduled: v->state = k_fastReleasing; break;
        default: break;
    }
    if (v->state == k_idle) {
        v->playing = 0;
        // renderCall starts a silent voice whose pending velocity is above 0, so a finished note
        // must not leave its velocity behind.
        v->note().velocity = 0;
    }
}

void QV_VoiceCircuit::renderCall(int32_t start, int32_t length, CircuitModule* ownRecord, QV_ProcessBlock* pb) {
    processBlock = pb;
    // The lists below hold kMaxRenderList entries; voices beyond that are not rendered.
    const int32_t voiceCount = numVoices < kMaxRenderList ? numVoices : kMaxRenderList;
    const int32_t current = pb->currentVoice;

    // Render list: playing voices, the current one, idle voices whose note starts in this call, and last the late
    // voice: the idle one whose note-on comes last in the call. One pass finds the playing and the starting voices.
    int32_t list[kMaxRenderList];
    int32_t count = 0;
    int32_t starting[kMaxRenderList];
    int32_t startingCount = 0;
    int32_t late = -1;
    int32_t lateUnit = -1;
    int32_t active = 0;
    for (int32_t i = 0; i < voiceCount; ++i) {
        QV_VoiceRecord& v = voices[i];
        // A start put off by a steal fade can come due within the same call: from unit 20 it moves
        // to 48, and a call of 64 units leaves -16. Such an overdue event runs at unit 0 of the
        // next call.
        if (v.eventUnit < 0) v.eventUnit = 0;
        if (v.playing > 0 || i == current) {
            ++active;
            if (v.playing > 0 && i != current) list[count++] = i;
        } else if (v.note().velocity > 0 && v.eventUnit < length) {
            starting[startingCount++] = i;
            if (v.eventUnit >= lateUnit) {
                late = i;
                lateUnit = v.eventUnit;
            }
        }
    }
    if (active == 0) logRenderAssertion(3930, "somehow no current voice available");
    // Voices write the same buffer sections and current values one after another, so the order
    // decides whose values remain after the call. The current voice therefore follows the other
    // playing ones.
    if (current >= 0 && current < voiceCount) list[count++] = current;
    for (int32_t k = 0; k < startingCount; ++k)
        if (starting[k] != late) list[count++] = starting[k];
    if (late >= 0) list[count++] = late;
    if (count == 0) QV_STD::printMessage("no current Voice %d", current);

    bool rendered[kMaxRenderList] = {};
    int32_t lastStarted = -1;
    // False when there is no run table or it has too many steps for the prepared list; renderSlice
    // then walks the table for each voice.
    stepsPrepared = prepareChildSteps(pb, start, length);
    // This layout covers the whole call. A voice split by an event has slices with another start
    // or length, and renderSlice works out a layout for those.
    callLayout = sliceLayout(pb, start, length);
    callLayoutReady = true;
    callRecord = ownRecord;
    for (int32_t n = 0; n < count; ++n) {
        // Must be set before the voice renders, because applyVoiceModulation takes the voice from
        // the record. The list's limit of 256 keeps the index within a byte.
        ownRecord->voiceIndex = static_cast<uint8_t>(list[n]);
        renderVoice(list[n], start, length, pb, &lastStarted);
        rendered[list[n]] = true;
    }
    if (stepsPrepared) endChildCalls();
    stepsPrepared = false;
    callLayoutReady = false;
    callRecord = nullptr;

    int32_t sounding = 0;
    for (int32_t i = 0; i < voiceCount; ++i) {
        QV_VoiceRecord& v = voices[i];
        v.unitsSinceGateOff = v.gate == 0 ? v.unitsSinceGateOff + length : 0;
        // Rendered voices have already counted down in renderVoice. A silent voice whose start
        // lies beyond this call does it here: an event at 100 becomes 36 after 64 units.
        if (!rendered[i] && v.playing == 0 && v.eventUnit < QV_VoiceEventUnit::k_noneThreshold)
            v.eventUnit -= length;
        if (v.playing > 0) ++sounding;
    }
    // Changed only after the loop, since renderVoice compares each voice with pb->currentVoice
    // while the list runs.
    if (lastStarted >= 0) pb->currentVoice = lastStarted;

    for (int32_t c = 0; c < kChannels; ++c) voicePerChannel[c] = -1;
    QV_VoiceCircuitState* head = state();
    if (head && (sounding != head->playingVoicesReported || (voiceCount == 0 && head->playingVoicesReported != 0))) {
        // Sent once, when the number of sounding voices falls to 0; further silent calls match the
        // stored count and send nothing.
        if (sounding == 0) sendToRegistry(0, QV_Message_VoicesSilent, 0, nullptr);
        head->playingVoicesReported = sounding;
    }
    noteCountOps.flushAll(voiceServices);
}

// Inline in renderVoice, its only caller: it runs for every sounding voice in every call.
[[gnu::always_inline]] inline void QV_VoiceCircuit::releaseIfKeyUp(QV_VoiceRecord* v) {
    QV_VoiceCircuitSettings* s = settings();
    const int32_t key = v->note().key1;
    const bool noEvent = v->eventUnit >= QV_VoiceEventUnit::k_noneThreshold;
    if (isPolyMode() || isMonoMode()) {
        const bool keyUp = key < 0 || key >= kKeys || state()->keyPressedCounts[key] == 0;
        // A voice with an event still pending is left alone, so that a waiting start or scheduled
        // release is not overwritten.
        if (!v->gate || !keyUp || !noEvent) return;
        const uint32_t age = nextAge();
        if (v->state == k_triggered) {
            // The note has not started yet. The flag makes startNote schedule the release after
            // the start instead of dropping the note.
            v->releaseAfterFlag = 1;
            v->releaseAfter = kReleaseAfterMinimum;
        } else {
            v->state = k_releaseScheduled;
            v->age = age;
            v->note().velocity = 0;
            // renderVoice still renders this call and then subtracts its length, so the release
            // comes due at unit 0 of the next call.
            v->eventUnit = 0;
        }
        return;
    }
    if (s->effectiveMode != kArpeggiator) return;
    if (scheduler->isPedalDown() || scheduler->getNoteOnCount(key) > 0 || !v->gate) return;
    // Here the fade is set before the slice is rendered, so the gate falls within this call, with
    // no scheduled state step.
    v->fadeStep = kFadeStepArpeggiator;
    v->fadeUnits = kFadeUnitsArpeggiator;
    sendGate(v, QV_Gate_Off, key);
    v->gate = 0;
    v->unitsSinceGateOff = 1;
}

// Inline in renderCall, its only caller: it runs for every voice in every call.
[[gnu::always_inline]] inline void QV_VoiceCircuit::renderVoice(int32_t z, int32_t start, int32_t length,
                                                                QV_ProcessBlock* pb, int32_t* lastStarted) {
    QV_VoiceRecord* v = &voices[z];
    const bool isCurrent = z == pb->currentVoice;

    if (v->state == k_fastReleaseScheduled) {
        if (v->playing == 2)
            QV_STD::printMessage("ALERT:  myVoiceData[ voice ].state == voiceData::scheduleFastRelease while "
                                 "myVoiceData[ voice ].playing == 2");
        else if (v->playing == 0)
            QV_STD::printMessage("ALERT:  myVoiceData[ voice ].state == voiceData::scheduleFastRelease while "
                                 "myVoiceData[ voice ].playing == 0");
        // A value of 2 marks a voice that is fading out; renderSlice sets it to 0 when fadeUnits
        // run out.
        v->playing = 2;
        v->fadeStep = kStealFadeStep;
        v->fadeUnits = kStealFadeUnits;
        emitGate(v, QV_Gate_Release, 0.0f, 0, 0.0f);
        v->eventUnit = kNoEventAfterSteal;
        v->gate = 0;
        v->age = nextAge();
        v->state = k_fastReleasing;
    } else if (v->state == k_fastReleasing && v->playing == 0) {
        // The end of the fade clears playing but not the state, so the step to idle is made here.
        v->age = nextAge();
        v->state = k_idle;
    }

    int32_t s = start;
    int32_t l = length;
    const int32_t e = v->eventUnit > 0 ? v->eventUnit : 0;
    if (e < l) {
        if (e > 0) {
            if (v->playing == 1) renderSlice(v, s, e, pb, false);
            else if (isCurrent) renderSlice(v, s, e, pb, true);
            s += e;
            l -= e;
        }
        // Comes before the velocity test, because a step to idle clears the velocity and must lead
        // to the gate-off branch.
        stepState(v);
        if (v->note().velocity < 1) {
            // A voice already in a steal fade (2) keeps that shorter fade and gets no second gate
            // event.
            if (v->playing == 1) {
                v->fadeStep = kGateOffFadeStep;
                v->fadeUnits = kGateOffFadeUnits;
                emitGate(v, QV_Gate_Off, 0.0f, 0, 0.0f);
                v->gate = 0;
                v->unitsSinceGateOff = 1;
            }
            v->eventUnit = kNoEventAfterGateOff;
        } else {
            bool waits = false;
            startNote(v, s, e, length, pb, lastStarted, &waits);
        }
        if (l > 0) renderSlice(v, s, l, pb, v->state == k_idle);
        v->legato = 0;
    } else if (v->playing == 0) {
        // The silent current voice still runs, with only its modulation sources among the
        // children, so those sources keep moving between notes.
        if (isCurrent) renderSlice(v, s, l, pb, true);
    } else {
        releaseIfKeyUp(v);
        if (v->state == k_idle) QV_STD::printMessage("ALERT! Playing is 1 but voice %d is idle", z);
        renderSlice(v, s, l, pb, v->state == k_idle);
    }
    // Values that stand for no event are not counted down; otherwise they would drift towards a
    // real unit over many calls.
    if (v->eventUnit < QV_VoiceEventUnit::k_noneThreshold) v->eventUnit -= length;
}

void QV_VoiceCircuit::startNote(QV_VoiceRecord* v, int32_t s, int32_t e, int32_t callLength, QV_ProcessBlock* pb,
                                int32_t* lastStarted, bool* waits) {
    QV_VoiceCircuitSettings* st = settings();
    const QV_PendingNote& note = v->note();
    const int32_t z = v->index;
    const float p1 = pitchOfKey(static_cast<float>(note.key1), note.channel, z);
    const float p2 = pitchOfKey(static_cast<float>(note.key2), note.channel, z);
    const float velocity = static_cast<float>(note.velocity) / 127.0f;

    // With a continuous envelope a sounding voice is taken over at once. A fade with two units or
    // fewer left counts as finished.
    const bool sounding = (v->playing == 1 && st->continuousEnvelope == 0) || (v->playing == 2 && v->fadeUnits > 2);
    if (sounding && !v->legato) {
        // The old note fades out first; the new one starts when the fade is over.
        v->fadeStart = s + e;
        if (v->playing == 2) {
            // The running fade is kept: with 10 units left at unit 20, the start moves to 30.
            v->eventUnit = e + v->fadeUnits;
        } else {
            v->playing = 2;
            v->fadeStep = kStealFadeStep;
            v->fadeUnits = kStealFadeUnits;
            emitGate(v, QV_Gate_Release, velocity, note.key1, p1);
            v->gate = 0;
            // The pending note keeps its velocity, so renderVoice calls startNote again when this
            // unit comes due.
            v->eventUnit = e + kStealFadeUnits;
        }
        *waits = true;
        return;
    }

    v->fadeStart = 0;
    v->channel = note.channel;
    // An invalid channel reads the tables of channel 0, while v->channel keeps its own value for
    // the gate events.
    const int32_t channel = validChannel(v->channel) ? v->channel : 0;
    int32_t g = QV_Gate_OnNewStart;
    if (st->continuousEnvelope == 1 && v->playing == 1) g = v->restart ? QV_Gate_OnNewStart : QV_Gate_OnNoNewStart;
    v->restart = 0;
    v->key1 = note.key1;
    v->key2 = note.key2;
    v->pitch1 = p1;
    v->pitch2 = p2;

    if (!v->legato) {
        v->velocity = velocity;
        if (z < kChannels)
            for (auto& table : smoothingSteps) table[z] = 0.0f;
        // The controllers jump to the channel's present positions, so a new note does not ramp
        // from where this voice last stood.
        v->controllers[0] = modWheel[channel];
        v->controllers[1] = pitchWheel[channel];
        v->controllers[2] = controlA[channel];
        v->controllers[3] = controlB[channel];
        if (g == QV_Gate_OnNewStart) {
            // The sections after the circuit's own sources hold values kept from the voice's last
            // run. A new start clears them; a continued envelope goes on from them.
            const int32_t first = st->firstBufferSection + numModSources;
            const int32_t end = pb->sectionCount < QV_VoiceRecord::kSectionValues ? pb->sectionCount
                                                                                  : QV_VoiceRecord::kSectionValues;
            for (int32_t k = first > 0 ? first : 0; k < end; ++k) v->sectionValues[k] = 0.0f;
            v->buffersCleared = 1;
        }
    }
    const int32_t pressureKey = st->notePriority == 2 ? note.key2 : note.key1;
    v->pressure = pressureKey >= 0 && pressureKey < kKeys ? channelPressure[channel][pressureKey] : 0.0f;
    v->gateLevel = 1.0f;
    v->fadeStep = 0.0f;
    v->fadeUnits = QV_VoiceRecord::kNoFade;
    v->playing = 1;

    if (QV_VoiceCircuitState* head = state()) {
        // The sign flips at the first voice of a stack, or at each start in mono mode; other
        // starts take it as it stands.
        if (v->stackIndex == 0 || isMonoMode()) head->alternateSign = -head->alternateSign;
        v->alternate = head->alternateSign;
    }
    v->random = QV_VoiceRandom::next();
    // Spreads a stack evenly from 1 to -1: three voices get 1, 0 and -1. A single voice gets 1,
    // which avoids dividing by 0.
    v->stackPosition =
        st->voiceStack > 1 ? 1.0f - 2.0f * static_cast<float>(v->stackIndex) / static_cast<float>(st->voiceStack - 1)
                           : 1.0f;

    const bool legatoMode = st->effectiveMode == kLegato;
    if (!legatoMode || v->legato) {
        const float keep = 1.0f - st->glideRange / 100.0f;
        // glideRange is the percentage of the interval that glides: from 60 to 72 at 25, keep is
        // 0.75 and the glide starts at 69. At 100 it starts at the last pitch.
        v->glideStart1 = lastPitch1[channel] + (p1 - lastPitch1[channel]) * keep;
        v->glideStart2 = lastPitch2[channel] + (p2 - lastPitch2[channel]) * keep;
        v->glidePhase1 = v->glidePhase2 = 0.0f;
    } else {
        v->glideStart1 = p1;
        v->glideStart2 = p2;
        v->glidePhase1 = v->glidePhase2 = 1.0f;
        // A glide with phase 1 no longer updates the last pitch in writeOwnSources, so it is
        // stored here for the next legato note.
        lastPitch1[channel] = p1;
        lastPitch2[channel] = p2;
    }

    if (!v->legato) {
        v->duoKey1 = static_cast<int32_t>(v->glideStart1);
        v->duoKey2 = static_cast<int32_t>(v->glideStart2);
        emitGate(v, g, velocity, note.key1, p1);
    } else {
        // v->velocity stays that of the first note; only the gate event carries the new one.
        emitGate(v, QV_Gate_HeldNewNote, velocity, note.key1, p1);
    }

    v->eventUnit = kNoEventAfterStart;
    if (v->stackIndex == 0 || isPolyMode()) *lastStarted = z;
    v->gate = 1;
    v->unitsSinceGateOff = 0;
    // Only the voice named here moves the channel's last pitch as it glides.
    lastVoiceStarted[channel] = z;

    if (v->releaseAfterFlag) {
        v->state = k_releaseScheduled;
        v->age = 0;
        v->note().velocity = 0;
        // Has to follow the no-event value set above. renderVoice subtracts callLength afterwards,
        // so the release falls releaseAfter units into the next call.
        v->eventUnit = callLength + v->releaseAfter;
        v->releaseAfterFlag = 0;
    }
}
