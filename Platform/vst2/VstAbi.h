#pragma once
// The binary interface between a VST 2 host and a plug-in on x86-64 Linux, as hosts expect it: the plug-in
// record the entry point hands out, the opcode numbers of both directions, and the records hosts pass for
// events, time, speaker layouts and pins. Written from the interface's published layout; the static
// assertions pin every offset a host reads.

#include <cstddef>
#include <cstdint>

struct AEffect;

namespace Vst2 {

// The host's callback and the plug-in's procedures.
using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);

inline constexpr int32_t kMagic = 0x56737450;  // 'VstP'
inline constexpr int32_t kVersion = 2400;

// Bits of AEffect::flags.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Host to plug-in, through AEffect::dispatcher.
enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetVstVersion = 58,
    effEditKeyDown = 59,  // index: the character, value: the virtual key, opt: the modifier bits
    effEditKeyUp = 60,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

// Plug-in to host, through the host callback.
enum HostOpcode : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Answers to audioMasterGetCurrentProcessLevel.
enum ProcessLevel : int32_t {
    kProcessLevelUnknown = 0,
    kProcessLevelUser = 1,
    kProcessLevelRealtime = 2,
    kProcessLevelPrefetch = 3,
    kProcessLevelOffline = 4,
};

enum PlugCategory : int32_t { kPlugCategUnknown = 0, kPlugCategEffect = 1, kPlugCategSynth = 2 };

// Sizes of the host's text buffers, terminating zero included.
inline constexpr size_t kMaxProgNameLen = 24;
inline constexpr size_t kMaxParamStrLen = 8;
inline constexpr size_t kMaxVendorStrLen = 64;
inline constexpr size_t kMaxProductStrLen = 64;
inline constexpr size_t kMaxEffectNameLen = 32;
inline constexpr size_t kMaxLabelLen = 64;
inline constexpr size_t kMaxShortLabelLen = 8;

// Event types.
inline constexpr int32_t kMidiType = 1;
inline constexpr int32_t kSysExType = 6;

// Bits of VstTimeInfo::flags; the request mask of audioMasterGetTime uses the "valid" bits.
enum TimeInfoFlags : int32_t {
    kTransportChanged = 1,
    kTransportPlaying = 1 << 1,
    kTransportCycleActive = 1 << 2,
    kTransportRecording = 1 << 3,
    kNanosValid = 1 << 8,
    kPpqPosValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarsValid = 1 << 11,
    kCyclePosValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
};

// Bits of VstPinProperties::flags.
enum PinFlags : int32_t { kPinIsActive = 1, kPinIsStereo = 2, kPinUseSpeaker = 4 };

// Speaker-arrangement types the plug-in uses (mono, stereo, and the surround layouts by channel count).
enum SpeakerArrangementType : int32_t {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

}  // namespace Vst2

struct AEffect {
    int32_t magic;
    Vst2::DispatcherProc dispatcher;
    Vst2::ProcessProc process;  // the old accumulating call
    Vst2::SetParameterProc setParameter;
    Vst2::GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;  // the plug-in's own object
    void* user;    // the host's
    int32_t uniqueID;
    int32_t version;
    Vst2::ProcessProc processReplacing;
    Vst2::ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// One event; hosts pass several behind a VstEvents header.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

struct VstMidiEvent {
    int32_t type;  // kMidiType
    int32_t byteSize;
    int32_t deltaFrames;  // sample offset in the coming block
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];  // status and up to two data bytes
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The host allocates numEvents pointers; two is only the declared size.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};

// Declared with 8 speakers; arrangements with more channels are allocated longer.
struct VstSpeakerArrangement {
    int32_t type;
    int32_t numChannels;
    VstSpeakerProperties speakers[8];
};

struct VstPinProperties {
    char label[Vst2::kMaxLabelLen];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[Vst2::kMaxShortLabelLen];
    char future[48];
};

// A key the host hands the editor: its character, its virtual key (Vst2::VstVirtualKey) and the modifier bits
// (Vst2::VstModifierKey).
struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

namespace Vst2 {

// Virtual keys of VstKeyCode::virt that the editor translates.
enum VstVirtualKey : uint8_t {
    VKEY_RETURN = 4,
    VKEY_ESCAPE = 6,
    VKEY_LEFT = 11,
    VKEY_UP = 12,
    VKEY_RIGHT = 13,
    VKEY_DOWN = 14,
    VKEY_DELETE = 22,
    VKEY_F1 = 40,
    VKEY_F2 = 41,
    VKEY_F3 = 42,
    VKEY_F4 = 43,
    VKEY_F5 = 44,
};

// Bits of VstKeyCode::modifier. On Linux hosts "command" is the Ctrl key.
enum VstModifierKey : uint8_t {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};

}  // namespace Vst2

// The editor's rectangle (top, left, bottom, right).
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(VstEvent) == 32 && sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64 && sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);
static_assert(sizeof(VstPinProperties) == 128);
