/*
 * Answers the editor's parameter questions by calling the audio manager directly. initialize first
 * copies the module records and lists the ids of the published parameters, then hands the view
 * manager to the base class. After that, values are read through the addresses the audio manager
 * gives out and written through view_setParameter. Without an audio manager the look-ups answer
 * null and writes do nothing. String parameters have no counterpart here: reading one gives no
 * result and setting one has no effect.
 */
#include "QV_View/QV_View_AudioManInterface.h"

#include <cstring>

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_MemoryRecord.h"
#include "VoxarumFrame/QV_ModuleInfo.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

namespace {
constexpr int32_t kBinaryStyle = 4;
}

void QV_View_AudioManInterface::initialize(QV_ViewMan* viewMan) {
    if (audioMan_ && !moduleInfo_) {
        const int32_t modules = audioMan_->getModuleCount();
        if (modules > 0) {
            moduleInfo_ = static_cast<QV_ModuleInfo*>(
                QV_MemoryRecord::allocate(size_t(modules) * sizeof(QV_ModuleInfo), 8, __FILE__, __LINE__));
            // Zeroed first, because a module without a record keeps this entry and still gets its
            // id and active flag below.
            std::memset(moduleInfo_, 0, size_t(modules) * sizeof(QV_ModuleInfo));
            for (int32_t i = 0; i < modules; ++i) {
                if (const QV_ModuleInfo* record = audioMan_->getModuleInfo(i)) moduleInfo_[i] = *record;
                moduleInfo_[i].moduleId = i;
                moduleInfo_[i].moduleGroup = int32_t(uint32_t(moduleInfo_[i].moduleGroup) | kModuleActive);
            }
            numModules_ = modules;
        }
        const int32_t published = audioMan_->getParameterCount(true);
        for (int32_t i = 0; i < published; ++i) {
            const QV_ParameterInfo* record = audioMan_->getParameterInfo(i, true);
            // A missing record still takes a place as -1, so that a position in the table stays
            // equal to the published index.
            publishedIds_.push_back(record ? record->ParamID : -1);
        }
        numAutomatable_ = int(publishedIds_.size());
        // Taken after the last push_back, since a growing vector may move its storage and leave
        // this pointer dangling.
        automatableTable_ = publishedIds_.empty() ? nullptr : publishedIds_.data();
    }
    QV_View_Interface::initialize(viewMan);
}

std::optional<std::string> QV_View_AudioManInterface::getStringParameter(const char*, const char*) {
    return std::nullopt;
}

void QV_View_AudioManInterface::setStringParameterByName(const char*, const char*, const std::string&) {}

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
    // This style passes the pointer on together with maxValue as a whole number; for every other
    // style the caller must point to one float.
    if (info->style == kBinaryStyle)
        audioMan_->setParameterValueComplex(index, value, int32_t(info->maxValue));
    else
        audioMan_->setParameterValue(index, false, *static_cast<const float*>(value));
}
