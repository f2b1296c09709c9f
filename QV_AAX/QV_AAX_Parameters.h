#pragma once
// The AAX effect-parameters object of one plug-in instance: it owns the instance's engine, publishes the
// engine's automatable parameters (plus a master bypass) to the host, moves values both ways, keeps the engine
// state as one chunk, hands the algorithm the engine's address and answers the editor's custom-data requests.
//
// Threads: initialisation, chunks, custom data and notifications on the host's main thread, parameter updates
// on its parameter thread; the engine's callback arrives on whichever thread changed something. No lock: the
// flags and the change count that cross threads are atomics, and `mSettingFromHost` only stops the engine's
// echo of a host update on the same thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/aax/AAX_EffectParameters.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

class QV_AAX_ViewHooks;
class QV_AudioMan;
struct QV_ParameterInfo;
using QV_ValueName = char[32];

class QV_AAX_Parameters : public AAX_CEffectParameters {
public:
    static constexpr AAX_CTypeID kChunkId = AAX_fourCC("vost");
    static constexpr int32_t kChunkVersion = 1;
    static constexpr AAX_CFieldIndex kPrivateDataField = 4;
    static constexpr AAX_CFieldIndex kBypassField = 0;

    // Custom data exchanged with the editor through the host; any other id n addresses parameter n of the
    // full list.
    enum CustomData : AAX_CTypeID {
        k_PropertySize = 1000000,
        k_ParamInfoList = 1000001,
        k_ModuleList = 1000002,
        k_ValueString = 1000003,
        k_ProcessDescription = 1000004,
        k_State = 1000005,
        k_ViewInterface = 1000006,
        k_AudioMan = 1000007,
        k_ProcessID = 1000008,
        k_AlternativeValueString = 1000009,
    };
    // A value-text request: the answer (the engine's value-string record) in front, the question behind it.
    static constexpr uint32_t kValueRequestSize = 308;
    static constexpr uint32_t kValueRequestFlags = 288;
    static constexpr uint32_t kValueRequestIndex = 292;
    static constexpr uint32_t kValueRequestKind = 296;
    static constexpr uint32_t kValueRequestValue = 300;
    static constexpr uint32_t kValueRequestConverter = 304;

    explicit QV_AAX_Parameters(const QV_PluginDefinition& definition);
    ~QV_AAX_Parameters() override;

    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result UpdateParameterNormalizedValue(const char* id, double value, AAX_EUpdateSource source) override;
    AAX_Result GetParameterValueString(const char* id, AAX_CString* text, int32_t maxLength) const override;
    AAX_Result GetParameterStringFromValue(const char* id, double value, AAX_CString* text,
                                           int32_t maxLength) const override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;

    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override;
    AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* equal) const override;

    AAX_Result GetCustomData(AAX_CTypeID id, uint32_t maxSize, void* data, uint32_t* size) const override;
    AAX_Result SetCustomData(AAX_CTypeID id, uint32_t size, const void* data) override;

    // Engine -> host, every published parameter.
    void UpdateParametersInHost();
    // The engine's host callback; `object` is the parameters object.
    static void audioManHostCallback(uint32_t type, uint32_t value, void* object);
    void engineParameterChanged(int32_t index);
    void reportLatency();
    uint32_t getPropertySize(AAX_CTypeID id) const;

    QV_AudioMan* audioMan() const { return mAudioMan; }
    QV_AAX_ViewHooks* viewInterface() const { return mViewInterface.load(std::memory_order_acquire); }
    const AAX_CString& bypassId() const { return mBypassID; }
    // The host position of an automatable index (-1: no host parameter), and back (-1: the bypass or none).
    int32_t positionOfIndex(int32_t automatableIndex) const;
    int32_t indexOfPosition(int32_t position) const;

protected:
    AAX_Result EffectInit() override;

private:
    void publishParameters();
    void addBypassParameter();
    // Sets the host parameter at `position` from the engine's value of automatable index `index`.
    void setHostValue(int32_t position, int32_t index);
    AAX_Result valueText(const char* id, const double* normalized, AAX_CString* text, int32_t maxLength) const;
    void answerValueRequest(AAX_CTypeID id, uint8_t* request) const;
    uint32_t writeParameterData(int32_t index, uint32_t maxSize, uint8_t* data) const;
    void setParameterData(int32_t index, uint32_t size, const void* data);
    void registerViewInterface(uint32_t size, const void* data);

    AAX_CString mBypassID;
    std::atomic<bool> mBypassChanged{false};
    uint32_t mPluginID = 0;
    QV_AudioMan* mAudioMan = nullptr;
    std::atomic<int32_t> mChangesSinceChunk{0};
    // The state the last k_State size query prepared (engine-owned).
    mutable const char* mStateData = nullptr;
    mutable uint32_t mStateSize = 0;
    std::atomic<QV_AAX_ViewHooks*> mViewInterface{nullptr};
    int32_t mRestoreContext = 0;  // 1: the host opened a preset, 2: it is opening a session
    std::atomic<bool> mSettingFromHost{false};

    // The room the host made for the chunk at its last size query.
    mutable uint32_t mChunkRoom = 0;
    // Whether the editor asked for the process id before it registers its view interface.
    mutable bool mProcessIdAsked = false;
    // Automatable parameters of style 3 get no host parameter, so positions and indexes are mapped explicitly.
    std::vector<int32_t> mPositionOfIndex;
    std::vector<int32_t> mIndexOfPosition;
};
