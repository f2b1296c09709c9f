// Tells the host when a counted note has ended: a release only counts once no voice sounds the key.
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuitServices.h"

// Settles arrived note-offs against note-ons and tells the host when a key has gone silent.
// flushAll acts only if the services' table is this circuit's own counter. flushNoteCounts then
// asks count how many voices still sound a key, cancels on/off pairs and reports through
// noteEnded.
int32_t VoiceCircuit_NoteCountOps::count(const QV_MultiChannelMIDI_NoteCount& counter, int32_t channel,
                                         int32_t key) {
    if (!circuit) return 0;
    if (!channelWide && !global) return circuit->countSoundingVoices(channel, key);
    for (const QV_NoteCountChannel& record : counter.channels)
        if (record.held > 0) return 0;
    return circuit->countSoundingVoices(-1, -1);
}

void VoiceCircuit_NoteCountOps::noteEnded(int32_t channel, int32_t key) {
    if (!audioMan) return;
    // The channel goes in the upper 16 bits and the key in the lower: channel 2, key 60 gives
    // 0x0002003C.
    const uint32_t note = (static_cast<uint32_t>(channel) << 16) | static_cast<uint32_t>(key);
    audioMan->callHost(QV_HostCode::k_noteCounts, note);
}

void VoiceCircuit_NoteCountOps::flushAll(QV_VoiceCircuitServices* services) {
    if (circuit && services && services->getNoteStateTable() == &circuit->getNoteCounter()) circuit->flushNoteCounts();
}

void QV_VoiceCircuit::flushNoteCounts() {
    for (int32_t channel = 0; channel < QV_MultiChannelMIDI_NoteCount::kChannels; ++channel) {
        QV_NoteCountChannel& record = noteCounter.channels[channel];
        if (!record.offArrived || record.hold) continue;
        bool offsRemain = false;
        bool onsRemain = false;
        for (int32_t key = 0; key < kKeys; ++key) {
            if (record.noteOffs[key] > 0) {
                const int32_t sounding = noteCountOps.count(noteCounter, channel, key);
                // Pairs are cancelled until the remaining note-ons match the sounding voices. With
                // 3 ons, 2 offs and 1 voice sounding, both offs are used and 1 on remains.
                while (sounding < record.noteOns[key] && record.noteOffs[key] > 0) {
                    --record.noteOns[key];
                    --record.noteOffs[key];
                }
                if (sounding == 0) noteCountOps.noteEnded(channel, key);
            }
            offsRemain |= record.noteOffs[key] > 0;
            onsRemain |= record.noteOns[key] > 0;
        }
        // While an off is left over, offArrived stays set, so the next flush looks at the channel
        // again.
        if (!offsRemain) record.offArrived = 0;
        if (onsRemain) record.allReleased = 0;
        record.onArrived = 0;
    }
}
