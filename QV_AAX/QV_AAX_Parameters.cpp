/*
 * Connects the host's parameter set to the engine and keeps the two in step in both directions.
 * EffectInit creates the engine and publishes its parameters; host changes then enter through
 * UpdateParameterNormalizedValue, and engine changes return through audioManHostCallback. Two
 * tables translate between engine indices and host positions, with position 0 held by the bypass,
 * which the engine does not know. The bypass travels to the algorithm as a packet, while the
 * engine's address reaches it through the private data field. Uninitialize stops audio before it
 * deletes the engine, so methods that may run without an engine test the pointer first.
 */
#include "QV_AAX/QV_AAX_Parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_AAX/QV_AAX_ParameterIds.h"
#include "QV_AAX/QV_AAX_ParameterKinds.h"
#include "QV_AAX/QV_AAX_ViewHooks.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Keeps the low 32 bits of the address as a short tag for log lines; it does not identify an
// object uniquely on a 64-bit system.
unsigned idLowBits(const void* object) { return unsigned(reinterpret_cast<uintptr_t>(object) & 0xFFFFFFFFu); }

const char* notificationName(AAX_CTypeID type, char (&own)[5]) {
    switch (type) {
        case AAX_eNotificationEvent_ASPreviewState: return "AAX_eNotificationEvent_ASPreviewState";
        case AAX_eNotificationEvent_ASProcessingState: return "AAX_eNotificationEvent_ASProcessingState";
        case AAX_eNotificationEvent_DelayCompensationState: return "AAX_eNotificationEvent_DelayCompensationState";
        case AAX_eNotificationEvent_GUIClosed: return "AAX_eNotificationEvent_GUIClosed";
        case AAX_eNotificationEvent_GUIOpened: return "AAX_eNotificationEvent_GUIOpened";
        case AAX_eNotificationEvent_InsertPositionChanged: return "AAX_eNotificationEvent_InsertPositionChanged";
        case AAX_eNotificationEvent_EnteringOfflineMode: return "AAX_eNotificationEvent_EnteringOfflineMode";
        case AAX_eNotificationEvent_ExitingOfflineMode: return "AAX_eNotificationEvent_ExitingOfflineMode";
        case AAX_eNotificationEvent_PresetOpened: return "AAX_eNotificationEvent_PresetOpened";
        case AAX_eNotificationEvent_SignalLatencyChanged: return "AAX_eNotificationEvent_SignalLatencyChanged";
        case AAX_eNotificationEvent_SessionBeingOpened: return "AAX_eNotificationEvent_SessionBeingOpened";
        case AAX_eNotificationEvent_SessionPathChanged: return "AAX_eNotificationEvent_SessionPathChanged";
        case AAX_eNotificationEvent_TrackNameChanged: return "AAX_eNotificationEvent_TrackNameChanged";
        case AAX_eNotificationEvent_TrackPositionChanged: return "AAX_eNotificationEvent_TrackPositionChanged";
        case AAX_eNotificationEvent_TrackUIDChanged: return "AAX_eNotificationEvent_TrackUIDChanged";
        default: break;
    }
    // An unlisted type is spelled as its four bytes, highest first: 0x41424344 becomes "ABCD". The
    // text lives in the caller's buffer, so the returned pointer is valid only as long as that
    // buffer.
    for (int i = 0; i < 4; ++i) own[i] = char(type >> (24 - 8 * i));
    own[4] = 0;
    return own;
}

}  // namespace

// Only the plug-in id is kept from the definition; the engine itself is not created until
// EffectInit.
QV_AAX_Parameters::QV_AAX_Parameters(const QV_PluginDefinition& definition) : mPluginID(definition.pluginId) {
    const char* name = definition.productName ? definition.productName : "";
    QV_STD::printMessage("inPlugDef name %s sub %s", name, name);
}

QV_AAX_Parameters::~QV_AAX_Parameters() {
    // A host that never uninitialised still gets the engine released.
    if (mAudioMan) {
        mAudioMan->disengage();
        delete mAudioMan;
        mAudioMan = nullptr;
    }
}

// The order matters: the bypass must be added before the engine's parameters so that it takes
// position 0, and the engine must be engaged before its parameters and latency are read.
AAX_Result QV_AAX_Parameters::EffectInit() {
    QV_STD::printMessage("EffectInit");
    mBypassID = AAX_CString("MasterBypassID");
    addBypassParameter();

    mAudioMan = new Pindra3_AudioMan(mPluginID);
    mAudioMan->setPluginAPI("AAX");
    mAudioMan->engage();
    mAudioMan->setHostName("Pro Tools");
    // From here the engine can call back. Until publishParameters fills the tables, a published
    // index finds no position, so an early notification leaves the host parameters untouched.
    mAudioMan->setHostCallback(&QV_AAX_Parameters::audioManHostCallback, this);

    publishParameters();
    // Ties the bypass parameter to the field that GenerateCoefficients later posts to.
    mPacketDispatcher.RegisterPacket(mBypassID.Get(), kBypassField);
    reportLatency();
    mAudioMan->createBypassDelays();
    QV_STD::printMessage("done EffectInit");
    return AAX_SUCCESS;
}

void QV_AAX_Parameters::addBypassParameter() {
    auto* bypass = new AAX_CParameter<bool>(mBypassID.Get(), "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(bypass);
}

// Builds both lookup tables while adding the parameters. With three engine parameters of which
// index 1 is a meter, mPositionOfIndex becomes 1, -1, 2 and mIndexOfPosition becomes -1, 0, 2.
void QV_AAX_Parameters::publishParameters() {
    const int32_t count = mAudioMan->getParameterCount(true);
    mPositionOfIndex.assign(size_t(count > 0 ? count : 0), -1);
    // The single starting entry stands for the bypass at position 0, which has no engine index.
    mIndexOfPosition.assign(1, -1);
    for (int32_t i = 0; i < count; ++i) {
        const QV_ParameterInfo* record = mAudioMan->getParameterInfo(i, true);
        if (!record || record->style == QV_ParamStyle::k_meter) continue;
        const float value = mAudioMan->getParameterValue(i, true);
        const std::string id = QV_AAX_ParameterIds::idText(*record);
        const QV_ValueName* names = nullptr;
        int32_t nameCount = 0;
        if (QV_ParamStyle::isWholeNumber(record->style))
            nameCount = mAudioMan->getParameterValueStrings(i, &names, true);
        // Module prefixes are off in this engine's description, so the long name stands alone.
        AAX_IParameter* parameter = QV_AAX_makeParameter(*record, id.c_str(), record->longName, value, nameCount, names);
        if (!parameter) continue;
        // The count before the addition is the position the new parameter will get. This line, the
        // push below and AddParameter must stay together, or the tables drift from the manager's
        // order.
        mPositionOfIndex[size_t(i)] = mParameterManager.NumParameters();
        mIndexOfPosition.push_back(i);
        mParameterManager.AddParameter(parameter);
    }
}

// An index outside the table gives -1, the same answer as for a parameter that was not published,
// so callers need one test for both.
int32_t QV_AAX_Parameters::positionOfIndex(int32_t automatableIndex) const {
    return automatableIndex >= 0 && size_t(automatableIndex) < mPositionOfIndex.size()
               ? mPositionOfIndex[size_t(automatableIndex)]
               : -1;
}

int32_t QV_AAX_Parameters::indexOfPosition(int32_t position) const {
    return position >= 0 && size_t(position) < mIndexOfPosition.size() ? mIndexOfPosition[size_t(position)] : -1;
}

// Copies the engine's current value into the host parameter. Position and index must name the same
// parameter; callers obtain one from the other through the tables.
void QV_AAX_Parameters::setHostValue(int32_t position, int32_t index) {
    AAX_IParameter* parameter = mParameterManager.GetParameter(position);
    if (!parameter || !mAudioMan) return;
    const float value = mAudioMan->getParameterValue(index, true);
    const QV_ParameterInfo* record = mAudioMan->getParameterInfo(index, true);
    if (!record) return;
    // Continuous styles pass the float unchanged; whole-number styles are rounded with floor(value
    // + 0.5), so 2.6 becomes 3 and -1.2 becomes -1, where a plain cast would turn 2.6 into 2.
    if (QV_ParamStyle::isContinuous(record->style))
        parameter->SetValueWithFloat(value);
    else if (QV_ParamStyle::isWholeNumber(record->style))
        parameter->SetValueWithInt32(int32_t(std::floor(value + 0.5f)));
}

void QV_AAX_Parameters::UpdateParametersInHost() {
    QV_STD::printMessage("QV_AAX_Parameters::UpdateParametersInHost()");
    // Starts at 1 to leave the bypass alone, since the engine holds no value for it.
    for (int32_t p = 1; p < mParameterManager.NumParameters(); ++p) {
        const int32_t index = indexOfPosition(p);
        if (index >= 0) setHostValue(p, index);
    }
    QV_STD::printMessage("/ QV_AAX_Parameters::UpdateParametersInHost()");
}

// The host's parameter object takes the value first, then the engine. An unknown identifier is
// refused before anything changes.
AAX_Result QV_AAX_Parameters::UpdateParameterNormalizedValue(const char* id, double value, AAX_EUpdateSource) {
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->UpdateNormalizedValue(value);
    // The bypass is only marked here and does not go to the engine; GenerateCoefficients delivers
    // it.
    if (mBypassID == id) {
        mBypassChanged.store(true, std::memory_order_relaxed);
    } else if (mAudioMan) {
        // While this flag is set, audioManHostCallback ignores parameter-changed notifications, so
        // a value that came from the host is not written straight back to it.
        mSettingFromHost.store(true, std::memory_order_relaxed);
        mAudioMan->setParameterValueNormalized(QV_AAX_ParameterIds::indexOf(id), true, float(value));
        mSettingFromHost.store(false, std::memory_order_relaxed);
        // Counts engine changes only; a bypass change raises mNumPlugInChanges below but not this
        // counter.
        mChangesSinceChunk.fetch_add(1, std::memory_order_relaxed);
    }
    ++mNumPlugInChanges;
    return AAX_SUCCESS;
}

// Sends a changed bypass state to the algorithm. Engine parameters need no packet here because
// UpdateParameterNormalizedValue has already set them in the engine.
AAX_Result QV_AAX_Parameters::GenerateCoefficients() {
    if (!mBypassChanged.load(std::memory_order_relaxed)) return AAX_SUCCESS;
    AAX_IParameter* bypass = mParameterManager.GetParameterByID(mBypassID.Get());
    bool on = false;
    if (!bypass || !bypass->GetValueAsBool(&on)) return AAX_SUCCESS;
    const int32_t word = on ? 1 : 0;
    // A missing controller or a refused packet returns before the flag is cleared, so the next
    // call tries to post the state again.
    if (!mController || mController->PostPacket(kBypassField, &word, sizeof word) != AAX_SUCCESS)
        return AAX_ERROR_NULL_OBJECT;
    mBypassChanged.store(false, std::memory_order_relaxed);
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_Parameters::GetParameterValueString(const char* id, AAX_CString* text, int32_t maxLength) const {
    return valueText(id, nullptr, text, maxLength);
}

AAX_Result QV_AAX_Parameters::GetParameterStringFromValue(const char* id, double value, AAX_CString* text,
                                                          int32_t maxLength) const {
    return valueText(id, &value, text, maxLength);
}

// Serves both public text queries: a null normalized pointer asks for the current value, otherwise
// the text is for the value pointed to, and the parameter itself is not changed.
AAX_Result QV_AAX_Parameters::valueText(const char* id, const double* normalized, AAX_CString* text,
                                        int32_t maxLength) const {
    if (!text) return AAX_ERROR_NULL_OBJECT;
    // The bypass is not an engine parameter: its own delegate says "bypass" or "on".
    if (mBypassID == id) {
        AAX_IParameter* bypass = mParameterManager.GetParameterByID(id);
        if (!bypass) return AAX_ERROR_INVALID_PARAMETER_ID;
        bool on = false;
        if (normalized)
            on = *normalized >= 0.5;
        else
            bypass->GetValueAsBool(&on);
        text->Set(on ? "on" : "bypass");
        return AAX_SUCCESS;
    }
    const int32_t index = QV_AAX_ParameterIds::indexOf(id);
    const QV_ParameterInfo* record = mAudioMan ? mAudioMan->getParameterInfo(index, true) : nullptr;
    if (!record) return AAX_ERROR_INVALID_PARAMETER_ID;
    // A zero or negative maximum becomes 0, which yields an empty text instead of a huge size
    // after the conversion to size_t.
    const int32_t limit = maxLength > 0 ? maxLength : 0;
    if (QV_ParamStyle::isBinary(record->style)) {
        // Binary styles bypass the engine's display text and print the number itself with two
        // decimals, so with enough room a value of 1 reads "1.00".
        const double value = normalized ? *normalized : double(mAudioMan->getParameterValue(index, true));
        std::string formatted(size_t(limit) + 1, '\0');
        if (limit > 0) std::snprintf(formatted.data(), size_t(limit), "%.2f", value);
        text->Set(formatted.c_str());
        return AAX_SUCCESS;
    }
    // The engine formats real values, so a normalized one is first mapped linearly onto the range:
    // with -12 to 12, 0.75 becomes -12 + 24 * 0.75 = 6. The current value needs no mapping.
    QV_ValueString shown =
        normalized ? mAudioMan->getDisplayValueStringForValue(
                         record->ParamID,
                         QV_ValueVariant::fromFloat(float(record->minValue +
                                                          (record->maxValue - record->minValue) * *normalized)),
                         0)
                   : mAudioMan->getDisplayValueString(record->ParamID, 0);
    std::string formatted = shown.format();
    // The limit cuts bytes, not characters.
    if (formatted.size() > size_t(limit)) formatted.resize(size_t(limit));
    text->Set(formatted.c_str());
    return AAX_SUCCESS;
}

// Prepares the algorithm's private data: the engine gets the host's sample rate, its MIDI
// controllers are reset, and its address is written to the field. Only this one field is accepted;
// other indices are refused before anything is touched.
AAX_Result QV_AAX_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const {
    QV_STD::printMessage("ResetFieldData");
    if (!mAudioMan) {
        QV_STD::printMessage("Failed acquiring AudioMan!");
        return AAX_ERROR_INVALID_FIELD_INDEX;
    }
    if (field != kPrivateDataField) return AAX_ERROR_INVALID_FIELD_INDEX;
    if (!mController) {
        QV_STD::printMessage("Failed acquiring AAX Controller!");
        return AAX_ERROR_INVALID_FIELD_INDEX;
    }
    float rate = 1.0f;
    mController->GetSampleRate(&rate);
    // The rate is a divisor below, so zero or negative rates are skipped. All derived fields must
    // change together: at 48000 the period is 1 / 48000 and the interface ratio is interfaceValue
    // / 48000.
    if (QV_ProcessBlock* block = mAudioMan->getProcessBlock(); block && rate > 0.0f) {
        block->sampleRate = rate;
        block->samplePeriod = 1.0f / rate;
        block->interfaceRatio = block->interfaceValue / rate;
        block->sampleRateDouble = double(rate);
        block->secondsPerSample = 1.0 / double(rate);
        block->sampleRateInteger = int64_t(rate);
        // The circuits receive the block itself, so its rate fields have to be complete before
        // this call.
        if (QV_MainLoopCircuit* circuit = mAudioMan->getMainCircuit()) circuit->setSampleRateAll(block);
    }
    mAudioMan->resetMidiControllers();
    QV_STD::printMessage("QV_AAX_Parameters::ResetFieldData AudioMen: %d", int(size / 8));
    // The pointer is converted to QV_AudioMan before its bytes are copied, so code reading the
    // field must take it back as that type; a base and a derived address can differ.
    QV_AudioMan* address = mAudioMan;
    // Each whole 8-byte slot gets the same address. A 20-byte field receives two copies and its
    // last four bytes stay as they were.
    for (uint32_t at = 0; data && at + 8 <= size; at += 8)
        std::memcpy(static_cast<uint8_t*>(data) + at, &address, sizeof address);
    // With the engine's address in its private data the algorithm may be processed at any time.
    mAudioMan->setAudioRunning(true);
    return AAX_SUCCESS;
}

// Tolerates a repeated call or one without EffectInit as far as the engine is concerned: the
// pointer is tested and then set to null, which also leaves the destructor nothing to release.
AAX_Result QV_AAX_Parameters::Uninitialize() {
    QV_STD::printMessage("QV_AAX_Parameters::Uninitialize  1 ");
    if (mAudioMan) {
        // Audio is marked as stopped before the engine is disengaged and deleted, the reverse of
        // ResetFieldData, which marks it running last.
        mAudioMan->setAudioRunning(false);
        // Instance records carry no flags in this system, so there is no MIDI bank cache to write here.
        mAudioMan->disengage();
        delete mAudioMan;
        mAudioMan = nullptr;
    }
    QV_STD::printMessage("QV_AAX_Parameters::Uninitialize  2 ");
    const AAX_Result result = AAX_CEffectParameters::Uninitialize();
    // With the tables empty, both lookups answer -1, so no old position can be used after the
    // parameters are gone.
    mPositionOfIndex.clear();
    mIndexOfPosition.clear();
    QV_STD::printMessage("QV_AAX_Parameters::Uninitialize  3 ");
    return result;
}

// The base class sees each notification first. The two offline events then return success whatever
// it answered; the others return its result.
AAX_Result QV_AAX_Parameters::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) {
    char own[5];
    QV_STD::printMessage("[%x]QV_AAX_Parameters::NotificationReceived(%s, size:%u)", idLowBits(this),
                         notificationName(type, own), size);
    const AAX_Result result = AAX_CEffectParameters::NotificationReceived(type, data, size);
    switch (type) {
        case AAX_eNotificationEvent_EnteringOfflineMode:
            // The mode is set only when it differs, so a repeated notification does not switch the
            // engine again.
            if (mAudioMan && mAudioMan->getRenderMode() != 1) mAudioMan->setRenderMode(1);
            return AAX_SUCCESS;
        case AAX_eNotificationEvent_ExitingOfflineMode:
            if (mAudioMan && mAudioMan->getRenderMode() != 0) mAudioMan->setRenderMode(0);
            return AAX_SUCCESS;
        // Remembers which kind of restore was announced last: 1 for a preset, 2 for a session.
        case AAX_eNotificationEvent_PresetOpened: mRestoreContext = 1; break;
        case AAX_eNotificationEvent_SessionBeingOpened: mRestoreContext = 2; break;
        default: break;
    }
    return result;
}

// A static function, since the engine stores a plain function pointer; object is the this pointer
// that EffectInit registered with it.
void QV_AAX_Parameters::audioManHostCallback(uint32_t type, uint32_t value, void* object) {
    auto* self = static_cast<QV_AAX_Parameters*>(object);
    if (!self) return;
    switch (type) {
        case QV_HostCode::k_parameterChanged:
            if (!self->mSettingFromHost.load(std::memory_order_relaxed)) self->engineParameterChanged(int32_t(value));
            break;
        case QV_HostCode::k_programChanged:
            // A new program can alter many values at once, so all published parameters are
            // refreshed before an open editor is told.
            self->UpdateParametersInHost();
            if (QV_AAX_ViewHooks* view = self->viewInterface()) view->viewPresetChanged();
            break;
        case QV_HostCode::k_latencyChanged: self->reportLatency(); break;
        default: break;
    }
}

// The index here counts all engine parameters, hence the false argument; it is translated to the
// published index before the position table is used.
void QV_AAX_Parameters::engineParameterChanged(int32_t index) {
    if (!mAudioMan) return;
    const QV_ParameterInfo* record = mAudioMan->getParameterInfo(index, false);
    if (!record) return;
    // The change is queued only if the parameter core really is a QV_ParaMan; with another core,
    // or none, the cast gives null and the step is skipped.
    if (QV_ParamStyle::isBinary(record->style)) {
        if (auto* core = dynamic_cast<QV_ParaMan*>(mAudioMan->getParameterCore())) core->queueComplexUpdate(index);
    }
    const int32_t published = record->publishedIndex;
    // A published parameter is passed on through its host parameter. One with a negative published
    // index has none, so its value goes directly to the editor, if one is open.
    if (published >= 0) {
        const int32_t position = positionOfIndex(published);
        // Position 0 is the bypass and -1 means not published, so both are left out.
        if (position > 0) setHostValue(position, published);
    } else if (QV_AAX_ViewHooks* view = viewInterface()) {
        const float value = mAudioMan->getParameterValue(index, false);
        view->viewParameterChanged(index, &value, 0);
    }
}

// Runs once during EffectInit and again whenever the engine signals a latency change. Without
// plug-in info it reports 0 samples, and without a controller it only logs the figure.
void QV_AAX_Parameters::reportLatency() {
    if (!mAudioMan) return;
    const QV_ProcessDescription* info = mAudioMan->getPluginInfo();
    const int32_t latency = info ? info->reportedLatency : 0;
    QV_STD::printMessage("%s AAX telling %s about %d samples latency", info ? info->name : "",
                         mAudioMan->getHostName(), latency);
    if (mController) mController->SetSignalLatency(latency);
}
