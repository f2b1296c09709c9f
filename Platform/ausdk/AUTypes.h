/*
 * Defines the plain data that a host and an audio unit exchange. Calls go through AudioUnit, a
 * direct pointer to an ausdk::AUBase, and report an OSStatus; samples travel in AudioBufferList,
 * whose layout of channels follows AudioStreamBasicDescription. Property values pass as untyped
 * memory with a byte size, so the field order and size of the structures used there are part of
 * the contract. The static_asserts pin four of them, with sums that hold for 8-byte pointers.
 */
#pragma once
// Types, status codes and property ids of the audio-unit layer, in our own words. Only what the plug-in's audio
// units and the tests' host use; values are the widely published ones hosts and units agree on.

#include <cstdint>

#include "Platform/CoreFoundation/CFTypes.h"

using OSStatus = int32_t;
using AudioUnitPropertyID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitParameterID = uint32_t;
using AudioUnitParameterValue = float;
using AudioUnitRenderActionFlags = uint32_t;
using MusicDeviceInstrumentID = uint32_t;
using MusicDeviceGroupID = uint32_t;
using NoteInstanceID = uint32_t;
using AudioChannelLayoutTag = uint32_t;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus fnfErr = -43;
inline constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
inline constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
inline constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
inline constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
inline constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
inline constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
inline constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
inline constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
inline constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
inline constexpr OSStatus kAudioUnitErr_PropertyNotWritable = -10865;
inline constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
inline constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
inline constexpr OSStatus kAudioUnitErr_Initialized = -10849;

inline constexpr AudioUnitScope kAudioUnitScope_Global = 0;
inline constexpr AudioUnitScope kAudioUnitScope_Input = 1;
inline constexpr AudioUnitScope kAudioUnitScope_Output = 2;
inline constexpr AudioUnitScope kAudioUnitScope_Group = 3;

// The numbers are what a host sends, so an entry can be added but not renumbered.
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_ParameterInfo = 4,
    kAudioUnitProperty_CPULoad = 6,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    kAudioUnitProperty_Latency = 12,
    kAudioUnitProperty_SupportedNumChannels = 13,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_ParameterValueStrings = 16,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_RenderQuality = 26,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_CurrentPreset = 28,
    kAudioUnitProperty_InPlaceProcessing = 29,
    kAudioUnitProperty_ElementName = 30,
    kAudioUnitProperty_CocoaUI = 31,
    kAudioUnitProperty_SupportedChannelLayoutTags = 32,
    kAudioUnitProperty_ParameterStringFromValue = 33,
    kAudioUnitProperty_ParameterClumpName = 35,
    kAudioUnitProperty_PresentPreset = 36,
    kAudioUnitProperty_OfflineRender = 37,
};

// One bit of a flags word that Render passes by reference, so it is set and tested with a mask to
// leave the other bits alone.
inline constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_OutputIsSilence = 0x10;

inline constexpr uint32_t kAudioUnitParameterUnit_Generic = 0;
inline constexpr uint32_t kAudioUnitParameterUnit_Indexed = 1;
// With this bit the receiver of the parameter info has to release cfNameString; the next flag says
// that the string is there to be read.
inline constexpr uint32_t kAudioUnitParameterFlag_CFNameRelease = 0x10;
inline constexpr uint32_t kAudioUnitParameterFlag_HasCFNameString = 0x08000000;

inline constexpr uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
// Format flags combine by OR: packed, non-interleaved float is 0x1 | 0x8 | 0x20 = 0x29.
inline constexpr uint32_t kAudioFormatFlagIsFloat = 0x1;
inline constexpr uint32_t kAudioFormatFlagIsPacked = 0x8;
inline constexpr uint32_t kAudioFormatFlagIsNonInterleaved = 0x20;

// Packs four characters into one code, the first in the highest byte: "lpcm" gives 0x6C70636D, the
// value of kAudioFormatLinearPCM. The array size of 5 counts the terminator, so a literal of any
// other length does not compile.
constexpr uint32_t AudioFourCC(const char (&c)[5]) {
    // The cast to uint8_t comes first because a char above 0x7F is negative where char is signed,
    // and widening it directly would fill the higher bytes with ones.
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    // For non-interleaved audio this describes one channel's buffer: stereo 32-bit float has 2
    // channels per frame but 4 bytes per frame.
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};

struct AudioBuffer {
    uint32_t mNumberChannels = 0;
    uint32_t mDataByteSize = 0;
    // AUEffectBase takes null in an output buffer to mean that the host gave no memory, and when
    // it processes in place it puts the input's pointer here.
    void* mData = nullptr;
};

// The layer's buffer lists have a fixed room; mNumberBuffers may claim more (a host's count is clamped
// wherever buffers are read).
struct AudioBufferList {
    static constexpr uint32_t kCapacity = 32;
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[kCapacity];
    // The bound for any loop over mBuffers: a count of 2 yields 2, a count of 40 yields 32.
    uint32_t usableBuffers() const { return mNumberBuffers < kCapacity ? mNumberBuffers : kCapacity; }
};

struct AudioTimeStamp {
    double mSampleTime = 0;
    uint64_t mHostTime = 0;
    uint32_t mFlags = 0;
};

struct AUPreset {
    int32_t presetNumber = 0;
    CFStringRef presetName = nullptr;
};
// 4 bytes of number, 4 of padding and an 8-byte pointer.
static_assert(sizeof(AUPreset) == 16);

// The counts are signed because the Audio Unit convention uses negative numbers as wildcards.
struct AUChannelInfo {
    int16_t inChannels;
    int16_t outChannels;
};

struct AudioUnitParameterInfo {
    char name[52] = {};
    CFStringRef unitName = nullptr;
    uint32_t clumpID = 0;
    CFStringRef cfNameString = nullptr;
    uint32_t unit = 0;
    float minValue = 0;
    float maxValue = 0;
    float defaultValue = 0;
    uint32_t flags = 0;
};

struct AudioUnitCocoaViewInfo {
    CFURLRef mCocoaAUViewBundleLocation;
    // Room for one view class; a longer array would break the size asserted below.
    CFStringRef mCocoaAUViewClass[1];
};
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16);

struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const AudioUnitParameterValue* inValue;
    CFStringRef outString;
};
// 4 bytes of id, 4 of padding and two 8-byte pointers.
static_assert(sizeof(AudioUnitParameterStringFromValue) == 24);

struct AudioUnitParameterNameInfo {
    int32_t inID;
    int32_t inDesiredLength;
    CFStringRef outName;
};
// The two 4-byte integers fill the space before the pointer, so there is no padding.
static_assert(sizeof(AudioUnitParameterNameInfo) == 16);

struct MusicDeviceNoteParams {
    // Counts the floats that follow, pitch and velocity.
    uint32_t argCount = 2;
    float mPitch = 0;
    float mVelocity = 0;
};

using AURenderCallback = OSStatus (*)(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time,
                                      uint32_t bus, uint32_t frames, AudioBufferList* data);
struct AURenderCallbackStruct {
    AURenderCallback inputProc = nullptr;
    void* inputProcRefCon = nullptr;
};

using HostCallback_GetBeatAndTempo = OSStatus (*)(void* user, double* currentBeat, double* currentTempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* user, uint32_t* deltaSampleOffsetToNextBeat,
                                                         float* timeSigNumerator, uint32_t* timeSigDenominator,
                                                         double* currentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* user, bool* isPlaying, bool* transportStateChanged,
                                                    double* currentSampleInTimeLine, bool* isCycling,
                                                    double* cycleStartBeat, double* cycleEndBeat);
// Each procedure starts as null and a host may supply only some, so test one before calling it.
// hostUserData goes in as its first argument.
struct HostCallbackInfo {
    void* hostUserData = nullptr;
    HostCallback_GetBeatAndTempo beatAndTempoProc = nullptr;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc = nullptr;
    HostCallback_GetTransportState transportStateProc = nullptr;
};

struct AudioComponentDescription {
    uint32_t componentType = 0;
    uint32_t componentSubType = 0;
    uint32_t componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
};

namespace ausdk {
// A forward declaration is enough for the pointer types below; code that calls into the unit needs
// the full class.
class AUBase;
}
using AudioUnit = ausdk::AUBase*;
using AudioComponentInstance = struct AudioComponentInstanceRecord*;

using AudioUnitPropertyListenerProc = void (*)(void* refCon, AudioUnit unit, AudioUnitPropertyID id,
                                               AudioUnitScope scope, AudioUnitElement element);
