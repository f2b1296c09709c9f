#pragma once
// Subjects and addressees of the preference messages between editor and engine. Payloads: a key and a value name
// joined by ":" (set, state report), a key (request), one MIDI assignment line (add), a record index, "->" and one
// line (changed), a record index (deleted), the assignment file's write counter (map changed).

namespace QV_PreferenceMessages {

// Editor to engine, addressed to the audio manager.
inline constexpr const char* kSetAudioPref = "COM_SET_AUDIO_PREF";
inline constexpr const char* kRequestAudioPref = "COM_REQUEST_AUDIO_PREF";
// Engine to editor, addressed to the view manager.
inline constexpr const char* kAudioPrefStateReport = "COM_AUDIO_PREF_STATE_REPORT";
inline constexpr const char* kLatencyEmergency = "COM_LATENCY_EMERGENCY";
// Editor to engine, addressed to the engine's preference store.
inline constexpr const char* kAddMidiAssign = "ADD_MIDI_ASSIGN";
inline constexpr const char* kSingleMidiAssignChanged = "SINGLE_MIDI_ASSIGN_CHANGED";
inline constexpr const char* kSingleMidiAssignDeleted = "SINGLE_MIDI_ASSIGN_DELETED";
// Engine to editor, to the three addressees below in this order.
inline constexpr const char* kMidiAssignMapChanged = "MIDI_ASSIGN_MAP_CHANGED";

inline constexpr const char* kAudioMan = "AudioMan";
inline constexpr const char* kViewMan = "ViewMan";
inline constexpr const char* kPreferences = "Preferences";
inline constexpr const char* kMidiLearnPane = "MidiLearnPane";
inline constexpr const char* kMidiAssignMenu = "MidiAssignMenu";

}  // namespace QV_PreferenceMessages
