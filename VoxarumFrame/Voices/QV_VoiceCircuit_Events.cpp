// The voice circuit's events: note history and held keys, the sustain pedal, routing of notes to voices in
// every voice mode with mono priority and the return to held notes, and the per-channel controllers.
#include <cmath>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

using namespace QV_VoiceState;

namespace {

// Takes in note, wheel, pressure, pedal and controller events and turns notes into voice state
// changes. processEvent is the hub: a note first updates the ring history and the held counts,
// then goes through routeNote to routeNoteOn or routeNoteOff, which read those counts, so the
// order matters. routeNoteOff may call monoNoteOff, which feeds an older held note back into
// processEvent. Lifting the pedal and allNotesOff re-enter processEvent too, by way of noteOff.
// The gate functions at the end tell the registry when voices become active or idle.
constexpr int32_t kLastEventType = 31;

// The comparison is exact, so it matches just pitches stored as whole numbers, which is how
// routeNoteOn writes them.
bool pendingHasKey(const QV_PendingNote& note, int32_t key) {
    const float k = static_cast<float>(key);
    return note.pitch1 == k || note.pitch2 == k;
}

}  // namespace

// Halves go up: 60.4 gives 60, 60.5 gives 61 and -0.5 gives 0.
int32_t QV_VoiceCircuit::roundKey(float key) { return static_cast<int32_t>(std::floor(key + 0.5f)); }

// The id takes the place of the channel, so an id outside the channel range is dropped by
// processEvent.
void QV_VoiceCircuit::handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) {
    processEvent(type, id, timestamp, 0, field1, field2);
}

bool QV_VoiceCircuit::handleGate(QV_GateEvent& gate, QV_ProcessBlock*) {
    handleGateEvent(gate.voice, gate.state);
    return false;
}

void QV_VoiceCircuit::processEvent(int32_t type, int32_t channel, int32_t time, int32_t line, float value1,
                                   float value2) {
    QV_VoiceCircuitSettings* s = settings();
    QV_VoiceCircuitState* head = state();
    // Events index per-channel tables: a channel outside them comes from a faulty source and is dropped.
    if (type < 0 || type > kLastEventType || !validChannel(channel) || !s || !head) return;
    switch (type) {
        case QVET_Note: {
            const int32_t key = roundKey(value1);
            // Tuned notes can round outside the key range; such a key has no table entry to count in.
            if (key <= 0 || key >= kKeys) return;
            const int32_t velocity = static_cast<int32_t>(value2);
            const int32_t mode = s->effectiveMode;
            const bool monoOrLegato = mode == kMono || mode == kLegato;
            if (velocity != 0) {
                // The history and counts must hold the new note before routeNote runs, because the
                // priority search in routeNoteOn looks through them.
                pushNote(channel, static_cast<float>(key), static_cast<float>(velocity));
            } else if (sustainPedal[channel]) {
                int32_t held = 0;
                // The sum stops as soon as it passes 1, since just "at most one" or "more"
                // matters. A key whose note-off the pedal put off still counts here, because its
                // heldCounts entry was not lowered.
                for (int32_t k = 0; k < kKeys && held <= 1; ++k) held += heldCounts[channel][k];
                // In mono and legato the pedal holds the last key but not the ones before it. With
                // 60 and 64 held, releasing 64 finds two held keys and goes on to releaseNote, so
                // the voice can return to 60. Releasing 60 then finds one and is only counted in
                // sustainedCounts.
                if (!monoOrLegato || held <= 1) {
                    ++sustainedCounts[channel][key];
                    return;
                }
                releaseNote(channel, static_cast<float>(key));
            } else {
                releaseNote(channel, static_cast<float>(key));
            }
            updateKeysPressed();
            if (isPolyMode() || isMonoMode()) {
                routeNote(channel, time, line, static_cast<float>(key), static_cast<float>(velocity));
            } else {
                QV_STD::printMessage("neither mono nor poly %d", mode);
                scheduler->putEvent(key, velocity, time, -1, -1, -1);
            }
            // A new mono note ends the keys that only the pedal was holding. If 60 is sustained
            // and 64 is struck, the note-off for 60 now finds two held keys and passes through, so
            // 60 leaves the history and is not returned to later.
            if (velocity != 0 && monoOrLegato && sustainPedal[channel]) releaseSustained(channel, time, line);
            compactNoteHistory();
            break;
        }
        case QVET_PitchWheel:
            pitchWheel[channel] = value2;
            pitchWheelMeter = value2 * 100.0f;
            break;
        case QVET_ModWheel:
            modWheel[channel] = value2;
            modWheelMeter = value2 * 100.0f;
            break;
        case QVET_Pressure:
            head->lastPressure = value2;
            if (value1 < 0.0f) {
                // A negative value1 means pressure for the whole channel, so each key gets the
                // value. pressurePerKey has no channel index: the last channel to write a key sets
                // it.
                for (int32_t k = 0; k < kKeys; ++k) head->pressurePerKey[k] = channelPressure[channel][k] = value2;
            } else {
                int32_t key = static_cast<int32_t>(value1);
                key = key < 0 ? 0 : key > 127 ? 127 : key;
                head->pressurePerKey[key] = channelPressure[channel][key] = value2;
            }
            break;
        case QVET_AllNotesOff: allNotesOff(channel, time, line); break;
        case QVET_Sustain: sustain(channel, time, line, value2); break;
        case QVET_CtrlA: controlA[channel] = value2; break;
        case QVET_CtrlB: controlB[channel] = value2; break;
        case QVET_NoteExpression_Tuning:
            QV_STD::printMessage("QV_VoiceCircuit::processEvent QVET_NoteExpression_Tuning %X", flags);
            break;
        case QVET_PitchBendRange:
            if (channel != 0) break;
            s->mpeBendRange = value1;
            QV_STD::printMessage("Voice Circuit sets MPE Pitchbend to %f semitones", value1);
            break;
        default: break;
    }
}

// A note-off is a note event with velocity 0. It runs through the whole of processEvent, so a
// pedal that is down can put it off.
void QV_VoiceCircuit::noteOff(int32_t channel, int32_t time, int32_t line, float key) {
    processEvent(QVET_Note, channel, time, line, key, 0.0f);
}

void QV_VoiceCircuit::releaseSustained(int32_t channel, int32_t time, int32_t line) {
    for (int32_t k = 0; k < kKeys; ++k) {
        // The count is copied because noteOff re-enters processEvent, which can add to this same
        // entry while the loop runs.
        const int32_t count = sustainedCounts[channel][k];
        for (int32_t n = 0; n < count; ++n) noteOff(channel, time, line, static_cast<float>(k));
        sustainedCounts[channel][k] = 0;
    }
}

void QV_VoiceCircuit::sustain(int32_t channel, int32_t time, int32_t line, float value) {
    const bool down = value >= 64.0f;
    scheduler->setPedal(down, time);
    state()->sustain = down ? 1 : 0;
    // The pedal flag has to be cleared before releaseSustained runs. With the flag still set,
    // processEvent would put the note-offs back into sustainedCounts instead of releasing the
    // notes.
    sustainPedal[channel] = down ? 1 : 0;
    if (!down) releaseSustained(channel, time, line);
}

// Gathers keys from three places in turn: the voices, the note history and the scheduler's counts.
// Each key is ended with an ordinary note-off, so voices go through their normal release. One key
// may get several note-offs; releaseNote stops its counts at zero.
void QV_VoiceCircuit::allNotesOff(int32_t channel, int32_t time, int32_t line) {
    for (int32_t i = 0; i < numVoices; ++i) {
        QV_VoiceRecord& v = voices[i];
        if (v.note().channel != channel) continue;
        const bool sounding = v.gate && v.note().velocity > 0 && v.playing == 1;
        if (sounding) {
            // key1 and key2 belong to the note the voice is sounding, while note() holds the one
            // assigned to it. The two can differ, so both pairs get note-offs, and a pair with
            // equal keys gets one.
            noteOff(channel, time, line, static_cast<float>(v.key1));
            if (v.key2 != v.key1) noteOff(channel, time, line, static_cast<float>(v.key2));
        }
        if (v.state == k_triggered || sounding) {
            noteOff(channel, time, line, v.note().pitch1);
            if (v.note().pitch2 != v.note().pitch1) noteOff(channel, time, line, v.note().pitch2);
        }
    }
    // Note-offs change the history while it is walked, so its keys are taken first.
    float keys[kHistory];
    int32_t count = 0;
    for (int32_t step = 0; step < kHistory; ++step) {
        const HistoryEntry& e = history[(historyHead - step + kHistory) % kHistory];
        if (e.channel == channel && e.velocity > 0.0f) keys[count++] = e.key;
    }
    for (int32_t n = 0; n < count; ++n) noteOff(channel, time, line, keys[n]);

    uint8_t scheduled[127];
    // The counts are copied before the pedal event, because that event calls into the scheduler
    // through setPedal.
    std::memcpy(scheduled, scheduler->getNoteOnCounts(), sizeof scheduled);
    // With the pedal down, note-offs sent above may have ended up in sustainedCounts. Lifting the
    // pedal here releases them.
    processEvent(QVET_Sustain, channel, time, line, 0.0f, 0.0f);
    for (int32_t k = 0; k < 127; ++k)
        for (int32_t n = 0; n < scheduled[k]; ++n) noteOff(channel, time, line, static_cast<float>(k));

    QV_VoiceCircuitState* head = state();
    head->sustain = 0;
    std::memset(head->keyPressedCounts, 0, sizeof head->keyPressedCounts);
    std::memset(heldCounts, 0, sizeof heldCounts);
}

// The history is a ring with the newest entry at historyHead, and stepping backwards reaches older
// ones. A push overwrites the slot after the head, the oldest one. keyPressedCounts adds up all
// channels and stops at 255 rather than wrapping to 0, which would show a held key as free.
void QV_VoiceCircuit::pushNote(int32_t channel, float key, float velocity) {
    historyHead = (historyHead + 1) % kHistory;
    history[historyHead] = {channel, key, velocity};
    const int32_t k = roundKey(key);
    if (k < 0 || k >= kKeys || !validChannel(channel)) return;
    uint8_t& pressed = state()->keyPressedCounts[k];
    if (pressed < 255) ++pressed;
    ++heldCounts[channel][k];
}

void QV_VoiceCircuit::releaseNote(int32_t channel, float key) {
    const int32_t k = roundKey(key);
    if (k < 0 || k >= kKeys || !validChannel(channel)) return;
    int16_t& held = heldCounts[channel][k];
    if (held > 0) --held;
    // The history entry is ended only when the last press of the key is gone. If 60 was struck
    // twice, the first release lowers the count from 2 to 1 and leaves the history alone. Velocity
    // 0 marks an entry as empty.
    if (held == 0) {
        for (int32_t step = 0; step < kHistory; ++step) {
            HistoryEntry& e = history[(historyHead - step + kHistory) % kHistory];
            if (e.channel == channel && e.velocity > 0.0f && roundKey(e.key) == k) {
                e.velocity = 0.0f;
                break;
            }
        }
    }
    if (QV_VoiceCircuitState* head = state(); head && head->keyPressedCounts[k] > 0) --head->keyPressedCounts[k];
}

// Undoes what pushNote counted for an entry. monoNoteOff calls it before sending the same note
// again as a note-on; without it the new pushNote would count one held key twice.
void QV_VoiceCircuit::removeNote(HistoryEntry* entry) {
    entry->velocity = 0.0f;
    const int32_t k = roundKey(entry->key);
    if (k < 0 || k >= kKeys || !validChannel(entry->channel)) return;
    if (state()->keyPressedCounts[k] > 0) --state()->keyPressedCounts[k];
    if (heldCounts[entry->channel][k] > 0) --heldCounts[entry->channel][k];
}

// Fills the newest gap with the next older live entry, one move per call, and keeps the order of
// the notes. Velocities 90, 0, 80, 70 from the head backwards become 90, 80, 0, 70. Keeping live
// notes near the head matters because pushNote overwrites the far end of the ring.
void QV_VoiceCircuit::compactNoteHistory() {
    int32_t step = 0;
    while (step < kHistory && history[(historyHead - step + kHistory) % kHistory].velocity > 0.0f) ++step;
    if (step >= kHistory) return;
    HistoryEntry& gap = history[(historyHead - step + kHistory) % kHistory];
    for (++step; step < kHistory; ++step) {
        HistoryEntry& e = history[(historyHead - step + kHistory) % kHistory];
        if (e.velocity > 0.0f) {
            gap = e;
            e.velocity = 0.0f;
            return;
        }
    }
}

// Packs the 128 pressed counts into four words, one bit per key. Key 60 is bit 28 of word 1.
void QV_VoiceCircuit::updateKeysPressed() {
    QV_VoiceCircuitSettings* s = settings();
    const uint8_t* counts = state()->keyPressedCounts;
    for (int32_t w = 0; w < 4; ++w) {
        uint32_t bits = 0;
        for (int32_t b = 0; b < 32; ++b)
            if (counts[w * 32 + b]) bits |= 1u << b;
        s->keysPressed[w] = bits;
    }
}

// Finds the lowest held note of the channel for notePriority 1 and the highest for 2; other
// priorities give null. count receives the number of live entries that share the found key. This
// is more than a lookup: entries whose key has no held count left are emptied on the way.
QV_VoiceCircuit::HistoryEntry* QV_VoiceCircuit::findPriorityNote(int32_t channel, int32_t* count) {
    *count = 0;
    const int32_t priority = settings()->notePriority;
    if (priority != 1 && priority != 2) return nullptr;
    HistoryEntry* found = nullptr;
    for (int32_t step = 0; step < kHistory; ++step) {
        HistoryEntry& e = history[(historyHead - step + kHistory) % kHistory];
        if (e.channel != channel || e.velocity <= 0.0f) continue;
        const int32_t k = roundKey(e.key);
        if (k < 0 || k >= kKeys || heldCounts[channel][k] == 0) {
            e.velocity = 0.0f;
            continue;
        }
        // The comparison is strict and the walk starts at the newest entry, so among entries with
        // equal keys the newest stays the result and the others just raise count.
        const bool better = !found || (priority == 2 ? e.key > found->key : e.key < found->key);
        if (better) {
            found = &e;
            *count = 1;
        } else if (e.key == found->key) {
            ++*count;
        }
    }
    return found;
}

// Returns to a held note when the released key was the one sounding, and reports whether it did.
// With last-note priority, 60 held and 64 released, the history still has 60, which is sent again
// as a note-on. On false, routeNoteOff goes on to release the voice. releaseNote must have run
// already, or the released key would be found as still held.
bool QV_VoiceCircuit::monoNoteOff(int32_t key, int32_t channel, int32_t time) {
    const int32_t stack = getStackSize();
    const int32_t clusters = getMaxVoiceClusters();
    bool sounding = false;
    int32_t k1 = -1, k2 = -1;
    for (int32_t c = 0; c < clusters && !sounding; ++c) {
        // Only the first voice of each stack is checked, since routeNoteOn gives the whole stack
        // the same keys.
        const QV_VoiceRecord* v = voice(c * stack);
        if (!v) break;
        if (v->state == k_playing && v->channel == channel && (v->key1 == key || v->key2 == key)) {
            sounding = true;
            k1 = v->key1;
            k2 = v->key2;
        } else if (v->state == k_triggered && v->note().channel == channel &&
                   (v->note().key1 == key || v->note().key2 == key)) {
            sounding = true;
            k1 = v->note().key1;
            k2 = v->note().key2;
        }
    }
    if (!sounding) return false;

    const int32_t priority = settings()->notePriority;
    if (priority == 1 || priority == 2) {
        int32_t count = 0;
        HistoryEntry* e = findPriorityNote(channel, &count);
        if (!e) return false;
        // Key and velocity are copied first because removeNote sets the velocity to 0, and a note
        // event with velocity 0 would be handled as a note-off.
        const float entryKey = e->key;
        const float entryVelocity = e->velocity;
        removeNote(e);
        processEvent(QVET_Note, channel, time, 0, entryKey, entryVelocity);
        return true;
    }
    for (int32_t step = 0; step < kHistory; ++step) {
        HistoryEntry& e = history[(historyHead - step + kHistory) % kHistory];
        if (e.channel != channel || e.velocity <= 0.0f) continue;
        const int32_t k = roundKey(e.key);
        // Keys the sounding voice already has are passed over, so the return goes to a different
        // note.
        if (k == k1 || k == k2) continue;
        if (k >= 0 && k < kKeys && heldCounts[channel][k] > 0) {
            const float entryKey = e.key;
            const float entryVelocity = e.velocity;
            removeNote(&e);
            processEvent(QVET_Note, channel, time, 0, entryKey, entryVelocity);
            return true;
        }
        // No held count backs this entry, so it is emptied and later walks skip it.
        e.velocity = 0.0f;
    }
    return false;
}

void QV_VoiceCircuit::routeNote(int32_t channel, int32_t time, int32_t, float key, float velocity) {
    nextAge();
    // Voice timing counts in units of 16 time steps, so time 100 falls in unit 6. The mask keeps
    // the result from being negative.
    const int32_t unit = (time >> 4) & 0x0FFFFFFF;
    if (velocity <= 0.0f) routeNoteOff(channel, unit, roundKey(key));
    else routeNoteOn(channel, unit, key, velocity);
}

void QV_VoiceCircuit::routeNoteOff(int32_t channel, int32_t unit, int32_t key) {
    const int32_t stack = getStackSize();
    int32_t n = 0;
    for (int32_t i = 0; i < numVoices; ++i) {
        const QV_VoiceRecord& v = voices[i];
        if ((v.state == k_triggered || v.state == k_playing) && pendingHasKey(v.note(), key) &&
            v.note().stackIndex == 0 && v.note().channel == channel)
            ++n;
    }
    const int32_t held = heldCounts[channel][key];
    // n counts the stacks assigned to this key, held the presses that remain after this release.
    // With 60 struck twice and two stacks, n is 2 and held is 1, so one stack is released. If one
    // stack was taken for another note, n is 1 and the remaining one keeps sounding for the key
    // still down.
    if (held > 0 && n <= held) return;

    classifyVoices();
    // The shift turns units back into time, which routeNote divides again when the held note comes
    // back through processEvent.
    if (isMonoMode() && monoNoteOff(key, channel, unit << 4)) return;

    const int32_t clusters = getMaxVoiceClusters();
    auto matches = [&](const QV_VoiceRecord* v) {
        return pendingHasKey(v->note(), key) && v->note().stackIndex == 0 && v->note().channel == channel;
    };
    for (int32_t c = 0; c < clusters; ++c) {
        QV_VoiceRecord* v = voice(c * stack);
        if (!v || v->state != k_fastReleaseScheduled || v->note().velocity == 0 || !matches(v)) continue;
        // The note-on that waited for the steal fade is cancelled.
        for (int32_t j = 0; j < stack; ++j)
            if (QV_VoiceRecord* w = voice(c * stack + j)) w->note().velocity = 0;
        return;
    }

    QV_VoiceRecord* target = nullptr;
    for (int32_t c = 0; c < clusters; ++c) {
        QV_VoiceRecord* v = voice(c * stack);
        if (!v || (v->state != k_triggered && v->state != k_playing) || !matches(v)) continue;
        // One note-off releases one stack. Among the matches the larger state value wins, and with
        // equal states the smaller age.
        if (!target || v->state > target->state || (v->state == target->state && v->age < target->age)) target = v;
    }
    if (!target) return;
    for (int32_t j = 0; j < stack; ++j) {
        QV_VoiceRecord* v = voice(target->index + j);
        if (!v) break;
        const uint32_t age = nextAge();
        if (v->state == k_triggered) {
            // The note has not started yet, so it stays triggered and carries its release with it.
            // The delay is the distance from note-on to note-off in units: on at 10 and off at 14
            // gives 4, raised to kReleaseAfterMinimum if that is larger.
            v->releaseAfterFlag = 1;
            const int32_t after = unit - v->eventUnit;
            v->releaseAfter = after > kReleaseAfterMinimum ? after : kReleaseAfterMinimum;
        } else {
            v->state = k_releaseScheduled;
            v->age = age;
            v->note().velocity = 0;
            v->releaseAfterFlag = 0;
            v->eventUnit = unit;
        }
    }
    classifyVoices();
}

// Clears the channel's voices for a new mono note. Triggered notes that have not started are
// dropped, sounding ones are set to fade, and voices already fading are only marked k_fading.
void QV_VoiceCircuit::fastReleaseChannel(int32_t channel, int32_t unit) {
    const QV_VoiceCircuitSettings* s = settings();
    const bool keepLegato = s->effectiveMode == kLegato || s->effectiveMode == kDuo;
    for (int32_t i = 0; i < numVoices; ++i) {
        QV_VoiceRecord& v = voices[i];
        // A waiting note is kept when its voice is marked legato or the continuous envelope is on.
        if (v.note().channel == channel && v.state == k_triggered && !v.legato && s->continuousEnvelope == 0) {
            v.state = k_idle;
            v.playing = 0;
            v.eventUnit = QV_VoiceEventUnit::k_cancelled;
        }
        // v.channel is the channel the voice sounds for, note().channel that of its assigned note.
        // A voice waiting to start another channel's note is left alone even if it last sounded
        // for this one.
        if ((v.note().channel != channel && v.state == k_triggered) || v.channel != channel) continue;
        if (v.state == k_fastReleaseScheduled || v.state == k_fastReleasing) {
            v.eventUnit = QV_VoiceEventUnit::k_fading;
        } else if (v.state <= k_releasing) {
            const uint32_t age = ageCounter++;
            v.state = v.playing != 0 ? k_fastReleaseScheduled : k_idle;
            // If the counter has come round to 0, the voice keeps its earlier age.
            if (age != 0) v.age = age;
            v.playing = 1;
            if (!keepLegato) v.legato = 0;
            v.eventUnit = unit;
        }
    }
}

void QV_VoiceCircuit::routeNoteOn(int32_t channel, int32_t unit, float key, float velocity) {
    QV_VoiceCircuitSettings* s = settings();
    const int32_t mode = s->effectiveMode;
    const bool mono = isMonoMode();
    if (mode == kMono || mode == kLegato) {
        int32_t count = 0;
        if (const HistoryEntry* e = findPriorityNote(channel, &count)) {
            // The new note loses against a held one and gets no voice, for example 60 struck over
            // a held 48 with notePriority 1. It stays in the history, so monoNoteOff can still
            // bring it in when 48 is released.
            if ((s->notePriority == 1 && e->key < key) || (s->notePriority == 2 && key < e->key)) return;
        }
    }
    if (mono) fastReleaseChannel(channel, unit);

    float k1 = key, k2 = key;
    // A mono mode that the early return above does not cover can get two different pitches. With
    // notePriority 1, 48 held and 60 struck, k1 stays 60 and k2 becomes 48. With priority 0 both
    // are the new key.
    if (mono && s->notePriority != 0) {
        float lowest = 0.0f, highest = 0.0f;
        getHeldNoteRange(channel, &lowest, &highest);
        if (s->notePriority == 1) k2 = lowest;
        else k1 = highest;
    }
    // Pitches are cut to whole numbers because pendingHasKey compares them exactly; a stored 60.4
    // would not be found by the note-off for 60.
    k1 = std::trunc(k1);
    k2 = std::trunc(k2);

    QV_VoiceRecord* v = findVoiceToSteal(static_cast<int32_t>(key));
    // kPoly2 overrides the usual choice: the youngest voice with a release scheduled comes first,
    // then the youngest one releasing.
    if (mode == kPoly2) {
        if (QV_VoiceRecord* y = classification.youngest[k_releaseScheduled]) v = y;
        else if (QV_VoiceRecord* z = classification.youngest[k_releasing]) v = z;
    }
    const int32_t stack = getStackSize();
    if (v && mode != kLegato && mode != kDuo)
        for (int32_t j = 0; j < stack; ++j)
            if (QV_VoiceRecord* w = voice(v->index + j)) w->legato = 0;
    if (mono)
        if (QV_VoiceRecord* reuse = findVoiceForChannel(channel)) v = reuse;
    if (!v) return;

    const int32_t first = v->index;
    for (int32_t j = 0; j < stack; ++j) {
        QV_VoiceRecord* w = voice(first + j);
        if (!w) break;
        const uint32_t age = nextAge();
        w->releaseAfterFlag = 0;
        // This has to be read from playing now, so that the start of the note can still tell that
        // the voice was fading when it was taken.
        w->wasFading = w->playing == 2 ? 1 : 0;
        w->state = k_triggered;
        w->age = age;
        w->eventUnit = unit;
        QV_PendingNote& note = w->note();
        // stackIndex 0 marks the voice that stands for the stack; routeNoteOff counts and matches
        // only those.
        note.stackIndex = j;
        note.channel = channel;
        note.pitch1 = k1;
        note.pitch2 = k2;
        note.key1 = roundKey(k1);
        note.key2 = roundKey(k2);
        note.velocity = static_cast<int32_t>(velocity);
    }
    releaseOldest(static_cast<int32_t>(key));
}

// Sends a message only when the state changes, with voicesActiveReported remembering the last one
// sent. Repeated calls with the same state send nothing more.
void QV_VoiceCircuit::setVoicesActive(bool active) {
    if (otherCircuitActive) return;
    QV_VoiceCircuitState* head = state();
    if (!head) return;
    if (active) {
        if (!head->voicesActiveReported) {
            sendToRegistry(0, QV_Message_VoicesActive, 0, nullptr);
            head->voicesActiveReported = 1;
        }
        return;
    }
    for (int32_t i = 0; i < numVoices; ++i)
        if (voices[i].playing != 0 && voices[i].note().velocity > 0) return;
    if (head->voicesActiveReported) {
        sendToRegistry(0, QV_Message_VoicesIdle, 0, nullptr);
        head->voicesActiveReported = 0;
    }
}

void QV_VoiceCircuit::handleGateEvent(int32_t source, int32_t gateState) {
    QV_VoiceCircuitSettings* s = settings();
    if (!s || (!fourModes && s->effectiveMode == kArpeggiator)) return;
    // Sources outside 0 to 31 have no bit in the mask. They leave it unchanged but still go
    // through setVoicesActive.
    const uint32_t bit = source >= 0 && source < 32 ? 1u << source : 0u;
    if (gateState == QV_Gate_OnNewStart || gateState == QV_Gate_OnNoNewStart) {
        setVoicesActive(true);
        gateSourceMask |= bit;
    } else {
        gateSourceMask &= ~bit;
        setVoicesActive(false);
    }
}
