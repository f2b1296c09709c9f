// Which cluster a new note gets, which one is cut short when too many sound, and the channel-bound reuse of
// voices in legato, duo and continuous-envelope modes.
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

using namespace QV_VoiceState;

namespace {
// A cluster's key and channel only change when its note starts: a triggered cluster still carries the key it
// played before, and a free or fading one the key it played last. A doublette is a key that sounds twice, so
// compare what the cluster sounds or is about to sound.
bool soundsKey(const QV_VoiceRecord& w, int32_t channel, int32_t key) {
    if (w.state == k_triggered) return w.note().channel == channel && w.note().key1 == key;
    // Clusters that are idle or in either fast-release state match no key, so a note already being
    // cut never counts as a doublette.
    const bool sounding = w.state == k_playing || w.state == k_releaseScheduled || w.state == k_releasing;
    return sounding && w.channel == channel && w.key1 == key;
}
}  // namespace

// Sorts the clusters by state for the steal and release choices below, which read this table and
// are only as fresh as the last call. The first voice of each cluster stands for the whole stack.
// Ages come from a rising counter, so the smallest age is the oldest.
void QV_VoiceCircuit::classifyVoices(int32_t) {
    Classification& t = classification;
    // After the clear, a state without clusters has null pointers but index 0, which is also a
    // real voice. Test the pointer or the count before using an index.
    std::memset(&t, 0, sizeof t);
    const int32_t clusters = getMaxVoiceClusters();
    if (clusters < 1 || !voices) return;
    const int32_t stack = getStackSize();
    const uint32_t firstAge = voices[0].age;
    int32_t best = 0;  // doublette count of the best group so far

    for (int32_t c = 0; c < clusters; ++c) {
        QV_VoiceRecord* v = voice(c * stack);
        if (!v) break;
        // A state outside the table counts as idle, which keeps the array accesses below in range.
        const int32_t s = v->state >= 0 && v->state < k_count ? v->state : k_idle;
        ++t.count[s];
        if (!t.oldest[s] || v->age < t.oldestAge[s]) {
            t.oldest[s] = v;
            t.oldestIndex[s] = v->index;
            t.oldestAge[s] = v->age;
        }
        if (!t.youngest[s] || v->age > t.youngestAge[s]) {
            t.youngest[s] = v;
            t.youngestIndex[s] = v->index;
            t.youngestAge[s] = v->age;
        }
        if (s != k_playing) continue;

        auto hold = [&](QV_VoiceRecord* candidate) {
            t.oldest[k_heldCandidate] = candidate;
            t.oldestIndex[k_heldCandidate] = candidate->index;
            t.oldestAge[k_heldCandidate] = candidate->age;
        };
        QV_VoiceRecord* candidate = v;
        int32_t d = 0;
        // Only later clusters are compared, so a group is counted in full from its first playing
        // member. Three clusters on key 60 raise best to 1, then 2; the second one then finds a
        // single match and changes nothing. The candidate follows the oldest member of the group,
        // which may be triggered or releasing rather than playing.
        for (int32_t later = c + 1; later < clusters; ++later) {
            QV_VoiceRecord* w = voice(later * stack);
            if (!w) break;
            if (!soundsKey(*w, v->channel, v->key1)) continue;
            if (w->age < candidate->age) candidate = w;
            if (d >= best) {
                hold(candidate);
                best = d + 1;
            } else if (d + 1 == best && candidate->age < firstAge) {
                hold(candidate);
            }
            ++d;
        }
        // While no doublette has turned up, the candidate is the oldest playing cluster whose key
        // has equal sustained and held counts, 0 and 0 included. The first doublette replaces it,
        // since d >= best holds while best is 0. The range checks guard the two count arrays.
        if (best <= 0 && validChannel(v->channel) && v->key1 >= 0 && v->key1 < kKeys &&
            sustainedCounts[v->channel][v->key1] == heldCounts[v->channel][v->key1] &&
            (!t.oldest[k_heldCandidate] || v->age < t.oldestAge[k_heldCandidate]))
            hold(v);
    }
}

// Groups the playing clusters by key, whatever their channel, keeps the keys with the most
// clusters and takes the one nearest to the given key. With 60, 60 and 64 playing and key 65 asked
// for, 60 wins although 64 is closer. Returns the oldest voice index of that key, or -1 when
// nothing plays.
int32_t QV_VoiceCircuit::findNearestVoice(int32_t key) {
    struct Entry {
        int32_t key;
        int32_t count;
        int32_t oldest;
        uint32_t age;
    };
    Entry keys[kMaxNearestKeys];
    int32_t n = 0;
    const int32_t clusters = getMaxVoiceClusters();
    const int32_t stack = getStackSize();
    for (int32_t c = 0; c < clusters; ++c) {
        const QV_VoiceRecord* v = voice(c * stack);
        if (!v) break;
        if (v->state != k_playing) continue;
        int32_t e = 0;
        while (e < n && keys[e].key != v->key1) ++e;
        if (e == n) {
            // More distinct keys than the table holds only with more clusters than the product has.
            if (n == kMaxNearestKeys) continue;
            keys[n++] = {v->key1, 0, v->index, v->age};
        }
        ++keys[e].count;
        if (v->age < keys[e].age) {
            keys[e].oldest = v->index;
            keys[e].age = v->age;
        }
    }
    if (n == 0) return -1;
    int32_t most = 0;
    for (int32_t e = 0; e < n; ++e)
        if (keys[e].count > most) most = keys[e].count;
    int32_t chosen = -1, distance = 0;
    for (int32_t e = 0; e < n; ++e) {
        if (keys[e].count != most) continue;
        const int32_t d = keys[e].key > key ? keys[e].key - key : key - keys[e].key;
        // The strict comparison leaves equal distances to the key met first in cluster order.
        if (chosen < 0 || d < distance) {
            chosen = e;
            distance = d;
        }
    }
    return keys[chosen].oldest;
}

// Returns the first voice of the cluster to take over, and refreshes the classification on the
// way. Null means that no cluster could be classified, for example before the voices exist.
QV_VoiceRecord* QV_VoiceCircuit::findVoiceToSteal(int32_t key) {
    classifyVoices();
    const Classification& t = classification;
    // The order goes from least to most audible loss: silent clusters, those already being cut,
    // then those in or due for release. Held notes are touched only when all of these are empty.
    for (int32_t s : {k_idle, k_fastReleasing, k_fastReleaseScheduled, k_releasing, k_releaseScheduled})
        if (t.oldest[s]) return t.oldest[s];
    if (QV_VoiceRecord* held = t.oldest[k_heldCandidate]) {
        QV_STD::printMessage("holding candidate: Voice %d, Note %d", held->index, held->key1);
        return held;
    }
    const int32_t nearest = findNearestVoice(key);
    if (nearest >= 0) return voice(nearest);
    QV_STD::printMessage("ALERT! Voice To steal can't find nearest!");
    if (t.oldest[k_playing]) return t.oldest[k_playing];
    if (t.oldest[k_triggered]) {
        QV_STD::printMessage("found triggered");
        return t.oldest[k_triggered];
    }
    return nullptr;
}

// Relies on the classification of an earlier classifyVoices call and does not refresh it. Null
// means that no voice is tied to the channel or fit for reuse.
QV_VoiceRecord* QV_VoiceCircuit::findVoiceForChannel(int32_t channel) {
    QV_VoiceCircuitSettings* s = settings();
    if (!s || !validChannel(channel)) return nullptr;
    QV_VoiceRecord* fading = classification.youngest[k_fastReleaseScheduled];
    if (s->effectiveMode == kLegato || s->effectiveMode == kDuo) {
        if (voicePerChannel[channel] != -1) return voice(voicePerChannel[channel]);
        if (fading) {
            if (fading->legato) return fading;
            // A fading cluster not yet marked legato is taken only if it belongs to this channel,
            // its gate is on, it is playing and a note with velocity waits in it. It is then bound
            // to the channel, and its whole stack is marked so that the voices stay alike.
            if (fading->channel == channel && fading->gate == 1 && fading->note().velocity > 0 &&
                fading->playing == 1) {
                voicePerChannel[channel] = fading->index;
                const int32_t stack = getStackSize();
                for (int32_t j = 0; j < stack; ++j)
                    if (QV_VoiceRecord* v = voice(fading->index + j)) v->legato = 1;
                return fading;
            }
        }
    }
    if (s->continuousEnvelope == 0) return nullptr;
    // With a continuous envelope, the channel's own fading cluster comes first, then the youngest
    // idle one, which may be null.
    if (fading && fading->channel == channel) return fading;
    return classification.youngest[k_idle];
}

// Returns a voice index, or a negative value when there is no candidate. Clusters in a
// fast-release state are not considered, because releaseOldest no longer counts them as sounding.
int32_t QV_VoiceCircuit::chooseReleaseVictim(int32_t key) {
    const Classification& t = classification;
    if (t.oldest[k_releasing]) return t.oldestIndex[k_releasing];
    if (t.oldest[k_releaseScheduled]) return t.oldestIndex[k_releaseScheduled];
    if (t.oldest[k_heldCandidate]) return t.oldestIndex[k_heldCandidate];
    if (t.count[k_playing] > 0) {
        const int32_t nearest = findNearestVoice(key);
        if (nearest >= 0) return nearest;
        QV_STD::printMessage("ALERT! Can't find doublette? (voiceForfastGateOff)");
        return t.oldest[k_playing] ? t.oldestIndex[k_playing] : -1;
    }
    if (t.oldest[k_triggered]) return t.oldestIndex[k_triggered];
    QV_STD::printMessage("QV_VoiceCircuit::releaseOldest() can't find a voice to fastGate ");
    return -2;
}

// Cuts clusters until no more than the playable number sound. When every cluster is playable there
// is no surplus to cut, and it returns before classifying.
void QV_VoiceCircuit::releaseOldest(int32_t key) {
    const int32_t playable = getPlayableClusters();
    if (playable >= getMaxVoiceClusters()) return;
    classifyVoices();
    auto sounding = [this] {
        const int32_t* count = classification.count;
        return count[k_triggered] + count[k_playing] + count[k_releaseScheduled] + count[k_releasing];
    };
    int32_t b = sounding();
    const int32_t stack = getStackSize();
    // Each pass moves one cluster out of the counted states, so the loop ends: with 8 playable and
    // 10 sounding it runs twice.
    while (playable < b) {
        const int32_t victim = chooseReleaseVictim(key);
        if (victim < 0) {
            QV_STD::printMessage("ALERT! void QV_VoiceCircuit::fastReleaseOldest() can't find release candidate");
            return;
        }
        // The whole stack must change together, as classifyVoices looks only at its first voice.
        for (int32_t j = 0; j < stack; ++j) {
            QV_VoiceRecord* v = voice(victim + j);
            if (!v) break;
            // The fresh age makes a cluster cut later younger than one cut before it, which
            // matters to findVoiceForChannel, as it takes the youngest fading cluster. An age of 0
            // is not assigned; the voice then keeps its old one.
            const uint32_t age = ageCounter++;
            // A playing voice needs a fade, so it is only scheduled for one. A voice that is not
            // playing has nothing to fade and goes idle at once, dropping its event unit.
            if (v->playing != 0) {
                v->state = k_fastReleaseScheduled;
            } else {
                v->state = k_idle;
                v->eventUnit = QV_VoiceEventUnit::k_none;
            }
            if (age != 0) v->age = age;
        }
        // Both the count and the next victim come from the table, which the state changes have
        // just made stale.
        classifyVoices();
        b = sounding();
    }
}

// Finds the extremes among the channel's entries in the note history. With one held note both
// results are equal; with none they stay at 128 and 0 and the result is false.
bool QV_VoiceCircuit::getHeldNoteRange(int32_t channel, float* lowest, float* highest) {
    *lowest = 128.0f;
    *highest = 0.0f;
    bool any = false;
    for (int32_t step = 0; step < kHistory; ++step) {
        // Adding kHistory keeps the index from going negative: head 3 and step 5 give 254.
        const HistoryEntry& e = history[(historyHead - step + kHistory) % kHistory];
        if (e.channel != channel || e.velocity <= 0.0f) continue;
        any = true;
        if (e.key < *lowest) *lowest = e.key;
        if (e.key > *highest) *highest = e.key;
    }
    return any;
}

// Takes the lowest and highest held keys of the channel from the held counts, so 60, 64 and 67
// give 60 and 67. A single held key leaves key2 at 0, and with nothing held or a bad channel the
// pair is 128 and 0.
bool QV_VoiceCircuit::getDuoNotes(int32_t channel, int32_t* key1, int32_t* key2) {
    *key1 = 128;
    *key2 = 0;
    if (!validChannel(channel)) return false;
    int32_t k = 0;
    while (k < kKeys && heldCounts[channel][k] == 0) ++k;
    if (k == kKeys) return false;
    *key1 = k;
    // Stopping above k keeps the lowest key from being reported twice.
    for (int32_t high = kKeys - 1; high > k; --high)
        if (heldCounts[channel][high] != 0) {
            *key2 = high;
            break;
        }
    return *key1 < 127;
}
