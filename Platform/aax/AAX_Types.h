#pragma once
// "AAX-lite": the numbers and small value types the AAX wrapper exchanges with a host. There is no AAX host on
// Linux; these stand-ins carry only the values the wrapper relies on (results, stem formats, property ids,
// notification codes), and the host side is played by recording fakes in tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;

enum AAX_EError : AAX_Result {
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_FIELD_INDEX = -20025,
    // What the fakes answer when a test asks them to fail a call.
    AAX_ERROR_FAKE_FAILURE = -20099,
};

// Index in the upper 16 bits, channel count in the lower 16 bits.
enum AAX_EStemFormat : int32_t {
    AAX_eStemFormat_Mono = 0x1,
    AAX_eStemFormat_Stereo = 0x10002,
    AAX_eStemFormat_LCR = 0x20003,
    AAX_eStemFormat_Quad = 0x40004,
    AAX_eStemFormat_5_0 = 0x50005,
    AAX_eStemFormat_5_1 = 0x60006,
    AAX_eStemFormat_7_0_DTS = 0xB0007,
    AAX_eStemFormat_7_1_DTS = 0xC0008,
};
constexpr int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(int32_t format) { return format & 0xFFFF; }

enum AAX_EProperty : int32_t {
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_Flag60 = 60,  // every component sets it to 1
    AAX_eProperty_SupportsSideChainInput = 116,
    AAX_eProperty_Meter_Type = 200,
    AAX_eProperty_Meter_Orientation = 201,
};

enum AAX_EMeterType : int32_t {
    AAX_eMeterType_Input = 0,
    AAX_eMeterType_Output = 1,
    AAX_eMeterType_CLGain = 2,  // gain reduction
};

enum AAX_EPlugInCategory : uint32_t {
    AAX_ePlugInCategory_None = 0,
    AAX_ePlugInCategory_EQ = 0x1,
    AAX_ePlugInCategory_Dynamics = 0x2,
    AAX_ePlugInCategory_Reverb = 0x8,
    AAX_ePlugInCategory_Delay = 0x10,
    AAX_ePlugInCategory_Modulation = 0x20,
    AAX_ePlugInCategory_Harmonic = 0x40,
    AAX_ePlugInCategory_SWGenerators = 0x800,
};

enum AAX_EMIDINodeType : int32_t {
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 3,
};

enum AAX_EProcPtrID : int32_t {
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1,
};

enum AAX_EParameterType : int32_t {
    AAX_eParameterType_Continuous = 0,
    AAX_eParameterType_Discrete = 1,
};

enum AAX_EUpdateSource : int32_t {
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
};

// Four characters, the first one in the most significant byte.
constexpr uint32_t AAX_fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// Notifications the host sends the effect-parameters object.
enum AAX_ENotificationEvent : AAX_CTypeID {
    AAX_eNotificationEvent_ASPreviewState = AAX_fourCC("ASPv"),
    AAX_eNotificationEvent_ASProcessingState = AAX_fourCC("AXPr"),
    AAX_eNotificationEvent_DelayCompensationState = AAX_fourCC("AXdc"),
    AAX_eNotificationEvent_GUIClosed = AAX_fourCC("AXgc"),
    AAX_eNotificationEvent_GUIOpened = AAX_fourCC("AXgo"),
    AAX_eNotificationEvent_InsertPositionChanged = AAX_fourCC("AXip"),
    AAX_eNotificationEvent_EnteringOfflineMode = AAX_fourCC("AXof"),
    AAX_eNotificationEvent_ExitingOfflineMode = AAX_fourCC("AXox"),
    AAX_eNotificationEvent_PresetOpened = AAX_fourCC("AXpo"),
    AAX_eNotificationEvent_SignalLatencyChanged = AAX_fourCC("AXsl"),
    AAX_eNotificationEvent_SessionBeingOpened = AAX_fourCC("AXso"),
    AAX_eNotificationEvent_SessionPathChanged = AAX_fourCC("AXsp"),
    AAX_eNotificationEvent_TrackNameChanged = AAX_fourCC("AXtn"),
    AAX_eNotificationEvent_TrackPositionChanged = AAX_fourCC("AXtp"),
    AAX_eNotificationEvent_TrackUIDChanged = AAX_fourCC("AXtu"),
};

// The host's text object.
class AAX_CString {
public:
    AAX_CString() = default;
    AAX_CString(const char* text) : text_(text ? text : "") {}
    AAX_CString(std::string text) : text_(std::move(text)) {}
    const char* Get() const { return text_.c_str(); }
    void Set(const char* text) { text_ = text ? text : ""; }
    uint32_t Length() const { return uint32_t(text_.size()); }
    const std::string& StdString() const { return text_; }
    bool operator==(const AAX_CString& other) const { return text_ == other.text_; }
    bool operator==(const char* other) const { return other && text_ == other; }

private:
    std::string text_;
};

// One plug-in chunk as the host stores it: a 56-byte header followed by fSize bytes of data.
#define AAX_PLUGIN_CHUNK_HEADER_FIELDS \
    int32_t fSize;                      \
    int32_t fVersion;                   \
    AAX_CTypeID fManufacturerID;        \
    AAX_CTypeID fProductID;             \
    AAX_CTypeID fPlugInID;              \
    AAX_CTypeID fChunkID;               \
    uint8_t fName[32];

struct AAX_SPlugInChunkHeader {
    AAX_PLUGIN_CHUNK_HEADER_FIELDS
};
static_assert(sizeof(AAX_SPlugInChunkHeader) == 56);

struct AAX_SPlugInChunk {
    AAX_PLUGIN_CHUNK_HEADER_FIELDS
    char fData[1];  // fSize bytes follow the header
};
static_assert(offsetof(AAX_SPlugInChunk, fData) == sizeof(AAX_SPlugInChunkHeader));
#undef AAX_PLUGIN_CHUNK_HEADER_FIELDS
