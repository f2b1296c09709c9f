#include "QV_View/QV_View_AudioManInterface.h"

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

namespace {
constexpr int32_t kBinaryStyle = 4;
}

std::optional<QV_ModuleNames> QV_View_AudioManInterface::findModuleByName(const char*) { return std::nullopt; }

std::optional<std::string> QV_View_AudioManInterface::getStringParameter(const char*, const char*) {
    return std::nullopt;
}

void QV_View_AudioManInterface::setStringParameter(const char*, const char*, const std::string&) {}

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
    return audioMan_ ? audioMan_->getParameterValueAddress(index) : nullptr;
}

void QV_View_AudioManInterface::view_setParameter(int index, const void* value) {
    if (!audioMan_ || !value) return;
    QV_ParameterInfo* info = audioMan_->getParameterInfo(index, false);
    if (!info) return;
    if (info->style == kBinaryStyle)
        audioMan_->setParameterValueComplex(index, value, int32_t(info->maxValue));
    else
        audioMan_->setParameterValue(index, false, *static_cast<const float*>(value));
}
