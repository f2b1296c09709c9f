// The editor's channel to the effect through the host: sizes first (k_PropertySize), then the payloads.
// Payloads are written only when they fit the room the caller gives.
#include <cstring>
#include <stdexcept>

#include "Platform/Darwin/Process.h"
#include "QV_AAX/QV_AAX_Parameters.h"
#include "QV_AAX/QV_AAX_ViewHooks.h"
#include "QV_View/Interface/QV_ValueTextRequest.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

static_assert(sizeof(QV_ValueString) <= QV_AAX_Parameters::kValueRequestFlags);

namespace {

template <typename T>
T readAt(const uint8_t* data, uint32_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

}  // namespace

uint32_t QV_AAX_Parameters::getPropertySize(AAX_CTypeID id) const {
    QV_STD::printMessage("QV_AAX_Parameters::getPropertySize");
    if (!mAudioMan) return 0;
    switch (id) {
        case k_ParamInfoList: {
            const int32_t count = mAudioMan->getParameterCount(false);
            QV_STD::printMessage("GetCustomData k_ParamInfoList numParameterInfos %d", count);
            return uint32_t(count) * sizeof(QV_ParameterInfo);
        }
        case k_ModuleList: {
            const int32_t count = mAudioMan->getModuleCount();
            QV_STD::printMessage("GetCustomData k_ModuleList numInfos %d", count);
            return uint32_t(count) * sizeof(QV_ModuleInfo);
        }
        case k_ValueString:
        case k_AlternativeValueString: return kValueRequestSize;
        case k_ProcessDescription: return sizeof(QV_ProcessDescription);
        case k_State: {
            int32_t length = 0;
            try {
                mStateData = mAudioMan->getStateInfo(&length, true, nullptr);
            } catch (const std::exception& failure) {
                QV_STD::printMessage("ERROR: k_State - %s", failure.what());
                mStateData = nullptr;
            }
            mStateSize = mStateData && length > 0 ? uint32_t(length) : 0;
            return mStateSize;
        }
        case k_AudioMan:
        case k_ProcessID: return 8;
        default: break;
    }
    const QV_ParameterInfo* record = mAudioMan->getParameterInfo(int32_t(id), false);
    if (record && QV_ParamStyle::isBinary(record->style)) return uint32_t(record->maxValue);
    return 4;
}

AAX_Result QV_AAX_Parameters::GetCustomData(AAX_CTypeID id, uint32_t maxSize, void* payload, uint32_t* size) const {
    uint32_t written = 0;
    auto* data = static_cast<uint8_t*>(payload);
    auto fits = [&](uint32_t needed) { return data && needed <= maxSize; };
    switch (id) {
        case k_PropertySize:
            QV_STD::printMessage("k_PropertySize");
            if (fits(4)) {
                const uint32_t asked = getPropertySize(readAt<AAX_CTypeID>(data, 0));
                std::memcpy(data, &asked, 4);
                written = 4;
            }
            break;
        case k_ParamInfoList: {
            const int32_t count = mAudioMan ? mAudioMan->getParameterCount(false) : 0;
            if (count > 0 && fits(uint32_t(count) * sizeof(QV_ParameterInfo))) {
                for (int32_t i = 0; i < count; ++i) {
                    const QV_ParameterInfo* record = mAudioMan->getParameterInfo(i, false);
                    QV_ParameterInfo copy = record ? *record : QV_ParameterInfo{};
                    std::memcpy(data + written, &copy, sizeof copy);
                    written += sizeof copy;
                }
            }
            break;
        }
        case k_ModuleList: {
            const int32_t count = mAudioMan ? mAudioMan->getModuleCount() : 0;
            if (count > 0 && fits(uint32_t(count) * sizeof(QV_ModuleInfo))) {
                for (int32_t i = 0; i < count; ++i) {
                    const QV_ModuleInfo* record = mAudioMan->getModuleInfo(i);
                    if (record) std::memcpy(data + written, record, sizeof(QV_ModuleInfo));
                    else std::memset(data + written, 0, sizeof(QV_ModuleInfo));
                    written += sizeof(QV_ModuleInfo);
                }
            }
            break;
        }
        case k_ValueString:
        case k_AlternativeValueString:
            if (mAudioMan && fits(kValueRequestSize)) {
                answerValueRequest(id, data);
                written = kValueRequestSize;
            }
            break;
        case k_ProcessDescription:
            if (mAudioMan && fits(sizeof(QV_ProcessDescription))) {
                std::memcpy(data, mAudioMan->getPluginInfo(), sizeof(QV_ProcessDescription));
                written = sizeof(QV_ProcessDescription);
            }
            break;
        case k_State:
            if (!mStateData || mStateSize == 0) {
                QV_STD::printMessage("can not get k_State prior to size query");
            } else if (fits(mStateSize)) {
                std::memcpy(data, mStateData, mStateSize);
                written = mStateSize;
            }
            break;
        case k_AudioMan:
            if (fits(8)) {
                const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(mAudioMan));
                std::memcpy(data, &address, 8);
                written = 8;
            }
            break;
        case k_ProcessID:
            mProcessIdAsked = true;
            if (fits(8)) {
                const int64_t process = Platform::Darwin::processID();
                std::memcpy(data, &process, 8);
                written = 8;
            }
            break;
        case k_ViewInterface: break;
        default: written = writeParameterData(int32_t(id), maxSize, data); break;
    }
    if (size) *size = written;
    return AAX_SUCCESS;
}

void QV_AAX_Parameters::answerValueRequest(AAX_CTypeID id, uint8_t* request) const {
    const QV_ValueTextRequest::Question question = QV_ValueTextRequest::read(request, QV_ValueTextRequest::kAAX);
    const QV_ValueString answer =
        id == k_AlternativeValueString
            ? mAudioMan->getAlternativeValueStringForValue(question.index, question.value, question.converter,
                                                           question.flags)
            : mAudioMan->getValueStringForValue(question.index, question.value, question.flags);
    QV_ValueTextRequest::writeAnswer(request, QV_ValueTextRequest::kAAX, answer);
}

uint32_t QV_AAX_Parameters::writeParameterData(int32_t index, uint32_t maxSize, uint8_t* data) const {
    const QV_ParameterInfo* record = mAudioMan ? mAudioMan->getParameterInfo(index, false) : nullptr;
    if (!record || !data) return 0;
    if (QV_ParamStyle::isBinary(record->style)) {
        const uint32_t length = record->maxValue > 0 ? uint32_t(record->maxValue) : 0;
        if (length > maxSize) return 0;
        if (const void* bytes = mAudioMan->getParameterValueComplex(index))
            std::memcpy(data, bytes, length);
        else
            std::memset(data, 0, length);
        return length;
    }
    if (maxSize < 4) return 0;
    const float value = mAudioMan->getParameterValue(index, false);
    std::memcpy(data, &value, 4);
    return 4;
}

AAX_Result QV_AAX_Parameters::SetCustomData(AAX_CTypeID id, uint32_t size, const void* data) {
    switch (id) {
        case k_State:
            if (mAudioMan) mAudioMan->setStateInfo(data, int32_t(size), false);
            UpdateParametersInHost();
            break;
        case k_ViewInterface: registerViewInterface(size, data); break;
        case k_PropertySize:
        case k_ParamInfoList:
        case k_ModuleList:
        case k_ValueString:
        case k_ProcessDescription:
        case k_AudioMan:
        case k_ProcessID:
        case k_AlternativeValueString: break;
        default: setParameterData(int32_t(id), size, data); break;
    }
    return AAX_SUCCESS;
}

void QV_AAX_Parameters::setParameterData(int32_t index, uint32_t size, const void* data) {
    const QV_ParameterInfo* record = mAudioMan ? mAudioMan->getParameterInfo(index, false) : nullptr;
    if (!record || !data) return;
    if (QV_ParamStyle::isBinary(record->style)) {
        // The engine would otherwise copy its whole declared size from a payload that may be shorter.
        const uint32_t declared = record->maxValue > 0 ? uint32_t(record->maxValue) : 0;
        if (size < declared) {
            QV_STD::printMessage("ALERT! AAX custom data for parameter %d too short (%u of %u bytes)", index, size,
                                 declared);
            return;
        }
        mAudioMan->setParameterValueComplex(index, data, int32_t(size));
        return;
    }
    if (size < 4) {
        QV_STD::printMessage("ALERT! AAX custom data for parameter %d too short (%u of 4 bytes)", index, size);
        return;
    }
    float value;
    std::memcpy(&value, data, 4);
    mAudioMan->setParameterValue(index, false, value);
    if (record->flags & QV_ParamFlag::k_hostRescan) UpdateParametersInHost();
}

void QV_AAX_Parameters::registerViewInterface(uint32_t size, const void* data) {
    // The payload carries the editor's address, which means something only inside this process: the editor
    // proves that by reading k_ProcessID first, and the payload must be exactly one address.
    if (!data || size == 0) {
        mViewInterface.store(nullptr, std::memory_order_release);
        return;
    }
    if (size != 8 || !mProcessIdAsked) {
        QV_STD::printMessage("ALERT! AAX view interface refused (size %u, process id %s)", size,
                             mProcessIdAsked ? "asked" : "not asked");
        return;
    }
    QV_AAX_ViewHooks* view = nullptr;
    std::memcpy(&view, data, sizeof view);
    mViewInterface.store(view, std::memory_order_release);
}
