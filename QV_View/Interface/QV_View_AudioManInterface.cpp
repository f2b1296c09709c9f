#include "QV_View/Interface/QV_View_AudioManInterface.h"

#include <cstring>

#include "QV_View/Interface/QV_ModuleStateSelection.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

QV_ModuleInfo* QV_View_AudioManInterface::copyModuleRecords(QV_AudioMan* audioMan, int* count) {
    *count = 0;
    const int32_t modules = audioMan ? audioMan->getModuleCount() : 0;
    if (modules <= 0) return nullptr;
    auto* copy = static_cast<QV_ModuleInfo*>(
        QV_MemoryRecord::allocate(size_t(modules) * sizeof(QV_ModuleInfo), 8, __FILE__, __LINE__));
    std::memset(copy, 0, size_t(modules) * sizeof(QV_ModuleInfo));
    for (int32_t i = 0; i < modules; ++i) {
        if (const QV_ModuleInfo* record = audioMan->getModuleInfo(i)) copy[i] = *record;
        copy[i].moduleId = i;
        copy[i].moduleGroup = int32_t(uint32_t(copy[i].moduleGroup) | kModuleActive);
    }
    *count = modules;
    return copy;
}

void QV_View_AudioManInterface::initialize(QV_ViewInterfaceHost* host) {
    if (audioMan_ && !moduleInfo_) {
        moduleInfo_ = copyModuleRecords(audioMan_, &numModules_);
        const int32_t published = audioMan_->getParameterCount(true);
        for (int32_t i = 0; i < published; ++i) {
            const QV_ParameterInfo* record = audioMan_->getParameterInfo(i, true);
            publishedIds_.push_back(record ? record->ParamID : -1);
        }
        numAutomatable_ = int(publishedIds_.size());
        automatableTable_ = publishedIds_.empty() ? nullptr : publishedIds_.data();
    }
    QV_View_Interface::initialize(host);
    // The modulation sources are named by the widest source selector, as the plug-in formats find them: without
    // the list no assigner knows its source and no source can be dropped on a knob.
    if (audioMan_ && !getModulatorList()) {
        QV_ParameterInfo widest{};
        bool found = false;
        const int32_t count = audioMan_->getParameterCount(false);
        for (int32_t i = 0; i < count; ++i) {
            const QV_ParameterInfo* record = audioMan_->getParameterInfo(i, false);
            if (!record || !(record->flags & QV_ParamFlag::k_modSource) || record->style != QV_ParamStyle::k_integer)
                continue;
            if (!found || record->maxValue - record->minValue > widest.maxValue - widest.minValue) {
                widest = *record;
                found = true;
            }
        }
        if (found && widest.maxValue > widest.minValue) createModulatorList(&widest);
    }
}

std::optional<std::string> QV_View_AudioManInterface::getStringParameter(const char*, const char*) {
    return std::nullopt;
}

void QV_View_AudioManInterface::setStringParameterByName(const char*, const char*, const std::string&) {}

void QV_View_AudioManInterface::setStateInfo(const void* data, int length, const char* moduleName, int flag) {
    // A preset loaded from a list (or an undo step) reaches the engine as it does in a plug-in: the patch's
    // values and meta texts change, and the controls bound to them follow.
    if (!audioMan_ || !data || length <= 0) return;
    const QV_ModuleStateSelection selection(*this, moduleName);
    audioMan_->setStateInfo(data, length, uint8_t(flag));
}

std::optional<float> QV_View_AudioManInterface::getNumberParameter(const char* module, const char* name) {
    QV_ParameterInfo* info = findParameter(module, name);
    if (!info) return std::nullopt;
    const float* value = audioMan_->getParameterValueAddress(info->ParamID);
    return value ? std::optional<float>(*value) : std::nullopt;
}

QV_ParameterInfo* QV_View_AudioManInterface::findParameter(const char* module, const char* name) {
    return audioMan_ ? audioMan_->findParameter(module, name) : nullptr;
}

void* QV_View_AudioManInterface::getParameterValue(int32_t index) {
    if (!audioMan_) return nullptr;
    // Text and binary parameters keep their bytes elsewhere; reading the message queue's text takes a message.
    const QV_ParameterInfo* info = audioMan_->getParameterInfo(index, false);
    if (info && QV_ParamStyle::isBinary(info->style)) return audioMan_->getParameterValueComplex(index);
    if (info && info->style == QV_ParamStyle::k_meter) {
        meterValue_ = audioMan_->getParameterValue(index, false);
        return &meterValue_;
    }
    return audioMan_->getParameterValueAddress(index);
}

void QV_View_AudioManInterface::view_setParameter(int index, const void* value) {
    if (!audioMan_ || !value) return;
    QV_ParameterInfo* info = audioMan_->getParameterInfo(index, false);
    if (!info) return;
    if (QV_ParamStyle::isBinary(info->style))
        audioMan_->setParameterValueComplex(index, value, int32_t(info->maxValue));
    else
        audioMan_->setParameterValue(index, false, *static_cast<const float*>(value));
    // As every format does after its engine: the controls bound to the parameter show the value (an undo
    // sets it this way too).
    QV_View_Interface::view_setParameter(index, value);
}
