#pragma once
// "AAX-lite" effect-parameters base and its controller: the host's side of one plug-in instance. The base owns
// the parameter manager and the packet dispatcher and answers every host call neutrally; a plug-in overrides
// what it handles. The controller stand-in records what the plug-in tells the host (latency, posted packets).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/aax/AAX_Parameter.h"
#include "Platform/aax/AAX_Types.h"

class AAX_IController {
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetSampleRate(float* rate) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) = 0;
    // The host's automation: a GUI edit of a published parameter is bracketed by touch and release, and its value
    // goes through the host, which sends it back as an update.
    virtual AAX_Result TouchParameter(const char* id) { return (void)id, AAX_SUCCESS; }
    virtual AAX_Result ReleaseParameter(const char* id) { return (void)id, AAX_SUCCESS; }
    virtual AAX_Result AutomationWrite(const char* id, double normalized) {
        return (void)id, (void)normalized, AAX_SUCCESS;
    }
};

// A controller whose answers are plain fields and that keeps every post.
class AAX_CControllerRecorder : public AAX_IController {
public:
    struct Packet {
        AAX_CFieldIndex field;
        std::vector<uint8_t> bytes;
    };

    AAX_Result GetSampleRate(float* rate) const override { return (*rate = sampleRate, AAX_SUCCESS); }
    AAX_Result SetSignalLatency(int32_t samples) override {
        latencies.push_back(samples);
        return AAX_SUCCESS;
    }
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override {
        if (failPosts) return AAX_ERROR_FAKE_FAILURE;
        const auto* bytes = static_cast<const uint8_t*>(data);
        packets.push_back({field, std::vector<uint8_t>(bytes, bytes + size)});
        return AAX_SUCCESS;
    }

    AAX_Result TouchParameter(const char* id) override {
        automation.push_back({'t', id, 0});
        return AAX_SUCCESS;
    }
    AAX_Result ReleaseParameter(const char* id) override {
        automation.push_back({'r', id, 0});
        return AAX_SUCCESS;
    }
    AAX_Result AutomationWrite(const char* id, double normalized) override {
        automation.push_back({'w', id, normalized});
        return AAX_SUCCESS;
    }

    struct AutomationCall {
        char kind;  // 't' touch, 'r' release, 'w' write
        std::string id;
        double normalized;
        bool operator==(const AutomationCall&) const = default;
    };
    float sampleRate = 48000.0f;
    bool failPosts = false;
    std::vector<AutomationCall> automation;
    std::vector<int32_t> latencies;
    std::vector<Packet> packets;
};

class AAX_CEffectParameters {
public:
    AAX_CEffectParameters() = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;
    virtual ~AAX_CEffectParameters() = default;

    // The host's first call: keeps the controller and runs EffectInit.
    virtual AAX_Result Initialize(AAX_IController* controller);
    virtual AAX_Result Uninitialize();
    virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size);

    virtual AAX_Result UpdateParameterNormalizedValue(const char* id, double value, AAX_EUpdateSource source);
    virtual AAX_Result GetParameterValueString(const char* id, AAX_CString* text, int32_t maxLength) const;
    virtual AAX_Result GetParameterStringFromValue(const char* id, double value, AAX_CString* text,
                                                   int32_t maxLength) const;
    virtual AAX_Result GenerateCoefficients() { return AAX_SUCCESS; }
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const;

    virtual AAX_Result GetNumberOfChunks(int32_t* count) const { return (*count = 0, AAX_SUCCESS); }
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const { return AAX_ERROR_INVALID_CHUNK_INDEX; }
    virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const { return AAX_SUCCESS; }
    virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const { return AAX_SUCCESS; }
    virtual AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) { return AAX_SUCCESS; }
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* equal) const { return AAX_SUCCESS; }

    virtual AAX_Result GetCustomData(AAX_CTypeID id, uint32_t maxSize, void* data, uint32_t* size) const;
    virtual AAX_Result SetCustomData(AAX_CTypeID id, uint32_t size, const void* data);

    // The GUI's entries for published parameters. Setting a value writes host automation; the host answers with
    // UpdateParameterNormalizedValue, which is where the value reaches the plug-in.
    virtual AAX_Result SetParameterNormalizedValue(const char* id, double value);
    virtual AAX_Result GetParameterNormalizedValue(const char* id, double* value) const;
    virtual AAX_Result TouchParameter(const char* id);
    virtual AAX_Result ReleaseParameter(const char* id);

    AAX_CParameterManager& Parameters() { return mParameterManager; }
    const AAX_CPacketDispatcher& PacketDispatcher() const { return mPacketDispatcher; }
    AAX_IController* Controller() const { return mController; }
    int32_t NumberOfChanges() const { return mNumPlugInChanges; }
    // The notifications the base received, in order.
    const std::vector<AAX_CTypeID>& ReceivedNotifications() const { return notifications_; }

protected:
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_IController* mController = nullptr;
    int32_t mNumPlugInChanges = 0;

private:
    std::vector<AAX_CTypeID> notifications_;
};
