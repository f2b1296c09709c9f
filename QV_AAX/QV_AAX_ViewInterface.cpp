/*
 * Connects an editor to the AAX effect by way of the effect's custom data and the host's parameter
 * calls. initialize copies the module and parameter records, lets the base class set itself up,
 * builds the automatable index table and then tries to register with the effect. Later edits look
 * up the copied record first, and its flags decide which route a value takes. Values coming from
 * the effect enter through viewParameterChanged or the refresh after a state load.
 * removeNativeConnections undoes the registration and empties the parameter tables, and the
 * destructor runs it too.
 */
#include "QV_AAX/QV_AAX_ViewInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "Platform/aax/AAX_EffectGUI.h"
#include "Platform/aax/AAX_EffectParameters.h"
#include "QV_AAX/QV_AAX_EffectGUI_Cocoa.h"
#include "QV_AAX/QV_AAX_ParameterIds.h"
#include "QV_AAX/QV_AAX_Parameters.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_CopiedParameterTables.h"
#include "QV_View/Interface/QV_ModuleStateSelection.h"
#include "QV_View/Interface/QV_PresetFileName.h"
#include "QV_View/Interface/QV_ValueTextRequest.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Stores the pointers without contacting the effect; that waits for initialize. The effect and the
// GUI may be null, and the methods here test for it before using them.
QV_AAX_ViewInterface::QV_AAX_ViewInterface(AAX_CEffectParameters* effect, QV_AAX_EffectGUI_Cocoa* gui,
                                           void* nativeView)
    : mEffectParameters(effect), mGUI(gui), mView(nativeView) {
    presetExtension_ = "tfx";
}

// Withdraws the registered pointer before this object goes, so the effect is not left holding the
// address of a destroyed editor.
QV_AAX_ViewInterface::~QV_AAX_ViewInterface() { removeNativeConnections(); }

int64_t QV_AAX_ViewInterface::ownProcessId() const { return int64_t(QV_STD::processID()); }

AAX_IViewContainer* QV_AAX_ViewInterface::container() const {
    return mGUI ? static_cast<const AAX_CEffectGUI*>(mGUI)->GetViewContainer() : nullptr;
}

std::optional<uint32_t> QV_AAX_ViewInterface::customDataSize(uint32_t id) const {
    if (!mEffectParameters) return std::nullopt;
    // The query works in place: the id goes in, and the effect overwrites the same four bytes with
    // the size.
    uint32_t query = id;
    uint32_t written = 0;
    if (mEffectParameters->GetCustomData(QV_AAX_Parameters::k_PropertySize, sizeof query, &query, &written) !=
            AAX_SUCCESS ||
        written != sizeof query)
        return std::nullopt;
    // A size with the sign bit set is a negative count; either way it is refused.
    if (query > kMaxCustomDataBytes) {
        QV_STD::printMessage("ALERT! QV_AAX_ViewInterface custom data %u reports %u bytes: refused", id, query);
        return std::nullopt;
    }
    return query;
}

bool QV_AAX_ViewInterface::readCustomData(uint32_t id, void* data, uint32_t size) const {
    // A short answer counts as failure, but the buffer may have been partly written by then.
    // Callers that go on after a failure therefore fill it with known content first.
    uint32_t written = 0;
    return mEffectParameters && mEffectParameters->GetCustomData(id, size, data, &written) == AAX_SUCCESS &&
           written == size;
}

// An automatable index is first translated to a full-list index, and then both kinds pass the same
// range check. If the table holds {3, 7}, automatable index 1 yields record 7. The pointer goes
// into mParamInfo and is void once initialize or releaseTables changes that vector.
QV_ParameterInfo* QV_AAX_ViewInterface::getParameterInfo(int32_t index, bool automatable) {
    if (automatable) {
        if (index < 0 || index >= numAutomatable_ || !automatableTable_) return nullptr;
        index = automatableTable_[index];
    }
    return index >= 0 && index < mNumParameters ? &mParamInfo[size_t(index)] : nullptr;
}

// ---- Set-up and release

void QV_AAX_ViewInterface::initialize(QV_ViewInterfaceHost* host) {
    // Without a module size the set-up ends here, before the base class is initialized and before
    // any registration.
    const std::optional<uint32_t> moduleBytes = customDataSize(QV_AAX_Parameters::k_ModuleList);
    if (!moduleBytes) {
        std::printf("well... AudioUnitGetProperty( editAU, 100002, 0, 0, NULL, &numModules ) says %d\n", -1);
        return;
    }
    // Integer division drops an incomplete trailing record. The size limit in customDataSize keeps
    // the result well inside int32_t.
    const int32_t modules = int32_t(*moduleBytes / sizeof(QV_ModuleInfo));
    if (modules > 0) {
        const size_t bytes = size_t(modules) * sizeof(QV_ModuleInfo);
        // A repeated initialize gives back the former module table before it allocates the new
        // one.
        if (moduleInfo_) QV_MemoryRecord::free(moduleInfo_, __FILE__, __LINE__);
        moduleInfo_ = static_cast<QV_ModuleInfo*>(QV_MemoryRecord::allocate(bytes, 16, __FILE__, __LINE__));
        // Zeroed first, so that a failed read leaves blank records instead of uninitialized memory
        // for the loop below.
        std::memset(moduleInfo_, 0, bytes);
        numModules_ = modules;
        if (!readCustomData(QV_AAX_Parameters::k_ModuleList, moduleInfo_, uint32_t(bytes)))
            std::printf("well... AudioUnitGetProperty( editAU, 100002, 0, 0, &ModuleInfo, &size ) says %d\n", -1);
        for (int32_t i = 0; i < modules; ++i)
            moduleInfo_[i].moduleGroup = int32_t(uint32_t(moduleInfo_[i].moduleGroup) | kModuleActive);
    }

    const std::optional<uint32_t> parameterBytes = customDataSize(QV_AAX_Parameters::k_ParamInfoList);
    if (!parameterBytes) {
        std::printf("well... AudioUnitGetProperty( editAU, 100001, 0, 0, NULL, &numParams ) says %d\n", -1);
        return;
    }
    mNumParameters = int32_t(*parameterBytes / sizeof(QV_ParameterInfo));
    if (mNumParameters > 0) {
        // Default records stand in if the read fails, so the table length still agrees with
        // mNumParameters.
        mParamInfo.assign(size_t(mNumParameters), QV_ParameterInfo{});
        if (!readCustomData(QV_AAX_Parameters::k_ParamInfoList, mParamInfo.data(),
                            uint32_t(mParamInfo.size() * sizeof(QV_ParameterInfo))))
            QV_STD::printMessage("QV_AAX_ViewInterface could not read the parameter records");
    }

    // Called once the records are in place, so lookups through getParameterInfo from here on can
    // find them.
    QV_View_Interface::initialize(host);

    QV_CopiedParameterTables tables = QV_CopiedParameterTables::build(mParamInfo.data(), mNumParameters);
    if (!tables.automatable.empty()) {
        QV_STD::printMessage("numAutomatable %d - numParams %d", int(tables.automatable.size()), mNumParameters);
        // The vector is moved before its address is taken, because automatableTable_ points into
        // automatable_ and must not outlive or precede its final storage.
        automatable_ = std::move(tables.automatable);
        automatableTable_ = automatable_.data();
        numAutomatable_ = int(automatable_.size());
    }
    if (tables.modulationSource) createModulatorList(tables.modulationSource);
    connectToEffect();
}

void QV_AAX_ViewInterface::connectToEffect() {
    // The effect's address and our own mean something only inside one process: the process id decides first.
    int64_t process = 0;
    if (!readCustomData(QV_AAX_Parameters::k_ProcessID, &process, sizeof process) || process != ownProcessId()) {
        QV_STD::printMessage("Failed to fetch QV_AudioMan");
        return;
    }
    // With two base classes the hooks part may sit at another address than this object, so the
    // conversion must happen before the pointer is sent as raw bytes.
    QV_AAX_ViewHooks* self = this;
    // The payload is the pointer's own bytes, hence the address of self and the size of a pointer.
    mEffectParameters->SetCustomData(QV_AAX_Parameters::k_ViewInterface, sizeof self, &self);
    registered_ = true;
    uint64_t address = 0;
    // Failing to get the engine address leaves mAudioMan null but keeps the registration, so the
    // effect's forwards still have a receiver.
    if (readCustomData(QV_AAX_Parameters::k_AudioMan, &address, sizeof address))
        mAudioMan = reinterpret_cast<QV_AudioMan*>(uintptr_t(address));
    else
        QV_STD::printMessage("Failed to fetch QV_AudioMan");
}

// The raw table pointer and both counts are reset together with their vectors, so range checks
// refuse every index afterwards. Pointers that getParameterValue returned into the complex buffer
// end here as well.
void QV_AAX_ViewInterface::releaseTables() {
    mParamInfo.clear();
    mNumParameters = 0;
    automatable_.clear();
    automatableTable_ = nullptr;
    numAutomatable_ = 0;
    mComplexBuffer.clear();
    mComplexBuffer.shrink_to_fit();
}

void QV_AAX_ViewInterface::removeNativeConnections() {
    // Clearing registered_ makes a second call harmless: the destructor sends nothing more if the
    // connections were already removed.
    if (registered_ && mEffectParameters)
        mEffectParameters->SetCustomData(QV_AAX_Parameters::k_ViewInterface, 8, nullptr);
    registered_ = false;
    mAudioMan = nullptr;
    releaseTables();
}

// ---- Values

void QV_AAX_ViewInterface::view_setParameter(int index, const void* value) {
    // The index is a full-list index. The record picks one of three routes: binary data and
    // unpublished values go out as custom data with the index as id, and automatable values go
    // through the host's normalized parameter.
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    if (record && value && mEffectParameters) {
        if (record->isBinary()) {
            // For binary records maxValue holds the byte count, not a value limit; a negative one
            // becomes 0.
            const uint32_t size = record->maxValue > 0 ? uint32_t(record->maxValue) : 0;
            mEffectParameters->SetCustomData(AAX_CTypeID(index), size, value);
        } else if (record->flags & QV_ParamFlag::k_automatable) {
            float number;
            std::memcpy(&number, value, 4);
            const float range = record->maxValue - record->minValue;
            // Maps the record's range to 0..1. With limits -12 and 12 a value of 6 gives 18 / 24 =
            // 0.75. An empty range gives 0 instead of a division by zero.
            const double normalized = range == 0.0f ? 0.0 : std::clamp(double((number - record->minValue) / range), 0.0, 1.0);
            mEffectParameters->SetParameterNormalizedValue(QV_AAX_ParameterIds::idText(*record).c_str(), normalized);
        } else {
            mEffectParameters->SetCustomData(AAX_CTypeID(index), 4, value);
        }
    }
    // The base class is told even when no record or effect was found.
    QV_View_Interface::view_setParameter(index, value);
}

// The result points into this object, either to mValue or to the shared byte buffer, and a later
// call may overwrite it. Callers must copy what they want to keep. An unknown index yields a
// pointer to 0.
void* QV_AAX_ViewInterface::getParameterValue(int32_t index) {
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    mValue = 0.0f;
    if (!record || !mEffectParameters) return &mValue;
    if (record->isBinary()) {
        const size_t size =
            record->maxValue > 0 ? std::min(size_t(record->maxValue), size_t(kMaxCustomDataBytes)) : 0;
        // The buffer grows to the largest size asked for and is reused. Only the part about to be
        // read is cleared, so a failed read does not show bytes of another parameter.
        if (size > mComplexBuffer.size()) mComplexBuffer.resize(size);
        std::fill(mComplexBuffer.begin(), mComplexBuffer.begin() + ptrdiff_t(size), uint8_t(0));
        readCustomData(AAX_CTypeID(index), mComplexBuffer.data(), uint32_t(size));
        return mComplexBuffer.data();
    }
    if (record->flags & QV_ParamFlag::k_automatable) {
        double normalized = 0.0;
        mEffectParameters->GetParameterNormalizedValue(QV_AAX_ParameterIds::idText(*record).c_str(), &normalized);
        // Reverses the mapping in view_setParameter: 0.75 with limits -12 and 12 gives -12 + 24 *
        // 0.75 = 6.
        mValue = record->minValue == record->maxValue
                     ? record->minValue
                     : record->minValue + (record->maxValue - record->minValue) * float(normalized);
    } else {
        readCustomData(AAX_CTypeID(index), &mValue, 4);
    }
    return &mValue;
}

QV_ValueString QV_AAX_ViewInterface::formatValueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value,
                                                         int flags) {
    if (!getParameterInfo(index, false) || !mEffectParameters) return QV_ValueTextRequest::emptyAnswer();
    // One buffer carries the question out and the answer back, so it is read again only after the
    // effect has filled it completely.
    uint8_t request[QV_ValueTextRequest::kSize];
    QV_ValueTextRequest::write(request, QV_ValueTextRequest::kAAX, {index, value, flags, 0});
    if (!readCustomData(QV_AAX_Parameters::k_ValueString, request, sizeof request))
        return QV_ValueTextRequest::emptyAnswer();
    return QV_ValueTextRequest::readAnswer(request, QV_ValueTextRequest::kAAX);
}

QV_ValueString QV_AAX_ViewInterface::formatAlternativeValueToString(QV_View_Interface*, int32_t index,
                                                                    QV_ValueVariant value, int32_t converter,
                                                                    int flags) {
    if (!getParameterInfo(index, false) || !mEffectParameters) return QV_ValueTextRequest::emptyAnswer();
    uint8_t request[QV_ValueTextRequest::kSize];
    // Differs from formatValueToString in the converter passed along and in the custom-data id
    // that is asked.
    QV_ValueTextRequest::write(request, QV_ValueTextRequest::kAAX, {index, value, flags, converter});
    if (!readCustomData(QV_AAX_Parameters::k_AlternativeValueString, request, sizeof request))
        return QV_ValueTextRequest::emptyAnswer();
    return QV_ValueTextRequest::readAnswer(request, QV_ValueTextRequest::kAAX);
}

void QV_AAX_ViewInterface::gesture(int index, bool begin) {
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    // Touch and release concern host automation, so parameters that are not automatable are passed
    // over.
    if (!record || !(record->flags & QV_ParamFlag::k_automatable) || !mEffectParameters) return;
    const std::string id = QV_AAX_ParameterIds::idText(*record);
    if (begin)
        mEffectParameters->TouchParameter(id.c_str());
    else
        mEffectParameters->ReleaseParameter(id.c_str());
}

bool QV_AAX_ViewInterface::handleHostMouseDown(int32_t parameterId, uint32_t modifiers) {
    constexpr uint32_t kControlOptionCommand = 14;
    // The match is exact: 14 passes, while 15, with one more bit set, does not.
    if (modifiers != kControlOptionCommand) return false;
    AAX_IViewContainer* host = container();
    const QV_ParameterInfo* record = getParameterInfo(parameterId, false);
    if (host && record) {
        uint32_t current = 0;
        // The modifiers passed on are the container's own reading, not the editor's value in
        // another encoding.
        host->GetModifiers(&current);
        host->HandleParameterMouseDown(QV_AAX_ParameterIds::idText(*record).c_str(), current);
    }
    // The combination counts as consumed even when there is no container or record to forward it
    // to.
    return true;
}

void QV_AAX_ViewInterface::resize(float width, float height) {
    // AAX_Point lists the vertical coordinate first, so height comes before width.
    if (AAX_IViewContainer* host = container()) host->SetViewSize(AAX_Point{height, width});
}

void QV_AAX_ViewInterface::getPluginInfo(void* out) {
    // out must have room for a whole QV_ProcessDescription.
    if (!out || !readCustomData(QV_AAX_Parameters::k_ProcessDescription, out, sizeof(QV_ProcessDescription)))
        QV_STD::printMessage("unable to retrieve plugin info...");
}

void QV_AAX_ViewInterface::viewParameterChanged(int32_t index, const float* value, int32_t) {
    // Uses the incoming path; view_setParameter would send the value back to the effect it came
    // from.
    extern_setParameter(index, value, false);
}

// ---- Presets and state

void QV_AAX_ViewInterface::nativePresetChanged(const char*) { presentPresetChanged(); }

// Passes the base name and extension from the PFile parameter to the preset list as pending. The
// result is false on every path, so it says nothing about success.
bool QV_AAX_ViewInterface::presentPresetChanged() {
    const QV_ParameterInfo* file = findParameter("PCore", "PFile");
    ModulePresetList* presets = findModulePresetList("Presets");
    if (!file || !presets) return false;
    std::string name = getStringParameter("PCore", "PFile").value_or(std::string());
    if (name.size() > 255) name.resize(255);
    QV_STD::printMessage("QV_AAX_ViewInterface::presentPresetChanged() 1 %s", name.c_str());
    if (const std::optional<QV_PresetFileName> split = QV_PresetFileName::split(name))
        presets->setPendingPresetName(split->base, split->extension);
    return false;
}

std::vector<uint8_t> QV_AAX_ViewInterface::getStateInfo(const char* moduleName) {
    // The selection object lives to the end of the function, so the size query and the read both
    // happen under the same module selection.
    QV_ModuleStateSelection selection(*this, moduleName);
    const uint32_t size = customDataSize(QV_AAX_Parameters::k_State).value_or(0);
    QV_STD::printMessage("State size %d", int(size));
    std::vector<uint8_t> state(size, 0);
    if (size > 0 && !readCustomData(QV_AAX_Parameters::k_State, state.data(), size))
        QV_STD::printMessage("QV_AAX_ViewInterface::getStateInfo could not read the state");
    return state;
}

void QV_AAX_ViewInterface::setStateInfo(const void* data, int length, const char* moduleName, int) {
    if (!data || length <= 0 || !mEffectParameters) return;
    {
        // The inner block ends the selection before the refresh below starts reading parameter
        // values.
        QV_ModuleStateSelection selection(*this, moduleName);
        mEffectParameters->SetCustomData(QV_AAX_Parameters::k_State, uint32_t(length), data);
    }
    for (int32_t i = 0; i < mNumParameters; ++i) {
        const QV_ParameterInfo& record = mParamInfo[size_t(i)];
        // Meters are skipped along with the flagged records; everything else is read back from the
        // effect and shown in the editor.
        if (record.style == QV_ParamStyle::k_meter || (record.flags & kNoRefreshFlags)) continue;
        extern_setParameter(i, static_cast<const float*>(getParameterValue(i)), false);
    }
}
