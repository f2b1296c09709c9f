/*
 * Gives each engine preference a class of its own that carries its facts as static members: a key
 * text and, in the classes over AudioPrefFixedItem, a setting id and the span of its value
 * objects. A class passes itself to its base template, so the base can reach these statics at
 * compile time. A store's current value is a pointer to one value object: AudioPreferenceExtractor
 * finds the slot by its key and swaps in the object that findValue returns for the name.
 * QV_AudioPreferenceStoreAdapter copies key, name, number and setting id into an Item for the
 * audio manager.
 */
#pragma once
// The engine preferences. Key texts, value names and numbers are what the preference file and the editor use.

#include "VoxarumFrame/Preferences/QV_AudioPrefEnum.h"

class MidiControlSmoothing final : public AudioPrefFixedItem<MidiControlSmoothing> {
public:
    static constexpr const char* kKey = "SmoothMidiCtrls";
    static constexpr int kSettingId = 4;  // amount of MIDI controller smoothing
    using AudioPrefFixedItem::AudioPrefFixedItem;
    // Selecting a value stores a pointer to its object, not a copy. A span owns nothing, so the
    // objects behind it must keep their address for as long as a store can point at them.
    static std::span<MidiControlSmoothing> values();
};

class MidiControlReset final : public AudioPrefFixedItem<MidiControlReset> {
public:
    static constexpr const char* kKey = "ResetMidiCtrls";
    static constexpr int kSettingId = 10;  // only recorded by the engine
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<MidiControlReset> values();
};

class OutputClipperThreshold final : public AudioPrefFixedItem<OutputClipperThreshold> {
public:
    static constexpr const char* kKey = "Output Clipper Threshold";
    // Seen from the audio manager, -1 in Item::flagIndex means that the preference drives no flag;
    // the value still reaches it as key, text and number.
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<OutputClipperThreshold> values();
};

class OutputClipperAlgorithm final : public AudioPrefFixedItem<OutputClipperAlgorithm> {
public:
    static constexpr const char* kKey = "Output Clipper Algorithm";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<OutputClipperAlgorithm> values();
};

// The four controller defaults declare nothing but their key. Whatever else they need comes from
// ControllerDefaultItem, so a change to that base reaches all four.
class ControlADefaultCC final : public ControllerDefaultItem<ControlADefaultCC> {
public:
    static constexpr const char* kKey = "Control A Default";
    using ControllerDefaultItem::ControllerDefaultItem;
};

class ControlBDefaultCC final : public ControllerDefaultItem<ControlBDefaultCC> {
public:
    static constexpr const char* kKey = "Control B Default";
    using ControllerDefaultItem::ControllerDefaultItem;
};

class ControlCDefaultCC final : public ControllerDefaultItem<ControlCDefaultCC> {
public:
    static constexpr const char* kKey = "Control C Default";
    using ControllerDefaultItem::ControllerDefaultItem;
};

class ControlDDefaultCC final : public ControllerDefaultItem<ControlDDefaultCC> {
public:
    static constexpr const char* kKey = "Control D Default";
    using ControllerDefaultItem::ControllerDefaultItem;
};

class BaseLatency final : public AudioPrefFixedItem<BaseLatency> {
public:
    static constexpr const char* kKey = "BaseLatencyBuffer16";
    // The ids in use here are 1, 4 and 10; a second class with one of these numbers would name the
    // same flag.
    static constexpr int kSettingId = 1;  // the 16-sample base latency
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<BaseLatency> values();
};

class ShowAlternativeParameterValueStrings final : public AudioPrefFixedItem<ShowAlternativeParameterValueStrings> {
public:
    // The key has nothing in common with the class name. Renaming the class leaves existing
    // preference files readable, renaming the key does not.
    static constexpr const char* kKey = "Convert Units";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<ShowAlternativeParameterValueStrings> values();
};

class PrefixParameterWithModuleName final : public AudioPrefFixedItem<PrefixParameterWithModuleName> {
public:
    // With 26 characters this is the longest key here, still within the 31 that
    // QV_PreferenceEntry::key holds.
    static constexpr const char* kKey = "PrefixParamNamesWithModule";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<PrefixParameterWithModuleName> values();
};

class ShortModuleName final : public AudioPrefFixedItem<ShortModuleName> {
public:
    static constexpr const char* kKey = "ShortModuleName";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<ShortModuleName> values();
};

class XY_AutoSetup final : public AudioPrefFixedItem<XY_AutoSetup> {
public:
    static constexpr const char* kKey = "XY Auto Setup";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<XY_AutoSetup> values();
};

class NKS_AutoMap final : public AudioPrefFixedItem<NKS_AutoMap> {
public:
    static constexpr const char* kKey = "NKS Auto Map";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<NKS_AutoMap> values();
};

class NKS_ColourFit final : public AudioPrefFixedItem<NKS_ColourFit> {
public:
    static constexpr const char* kKey = "NKS Colour Fit";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<NKS_ColourFit> values();
};

class AutoTag_Features final : public AudioPrefFixedItem<AutoTag_Features> {
public:
    static constexpr const char* kKey = "Auto Tag Features";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<AutoTag_Features> values();
};

class RT_LatencyCompensation final : public AudioPrefFixedItem<RT_LatencyCompensation> {
public:
    static constexpr const char* kKey = "RT Latency Compensation";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<RT_LatencyCompensation> values();
};

class Sequencer_AutoRootNote final : public AudioPrefFixedItem<Sequencer_AutoRootNote> {
public:
    // Lookup goes by the key as spelled here, without the underscore and "Note" of the class name.
    static constexpr const char* kKey = "SequencerAutoRoot";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<Sequencer_AutoRootNote> values();
};

class HQ_On_By_Default final : public AudioPrefFixedItem<HQ_On_By_Default> {
public:
    static constexpr const char* kKey = "HQ Default";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<HQ_On_By_Default> values();
};

class Sleepy_On_By_Default final : public AudioPrefFixedItem<Sleepy_On_By_Default> {
public:
    static constexpr const char* kKey = "Sleepy Default";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<Sleepy_On_By_Default> values();
};

class Multicore_NumberOfThreads final : public AudioPrefFixedItem<Multicore_NumberOfThreads> {
public:
    static constexpr const char* kKey = "Number Of Threads";
    static constexpr int kSettingId = -1;
    using AudioPrefFixedItem::AudioPrefFixedItem;
    static std::span<Multicore_NumberOfThreads> values();
};
