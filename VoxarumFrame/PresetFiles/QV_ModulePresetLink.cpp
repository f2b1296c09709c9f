#include "VoxarumFrame/PresetFiles/QV_ModulePresetLink.h"

namespace {
constexpr uint32_t kLayoutFlags = 16;
}  // namespace

QV_ModulePresetLink::QV_ModulePresetLink(QV_AudioManServices* audioMan, const char* name,
                                         const std::vector<QV_AudioObject*>& modules)
    : QV_AudioObject(audioMan, name), linkedModules(modules) {
    nameCount = static_cast<int32_t>(linkedModules.size());
    setLayout(kLayoutFlags, nameCount, 0, 0, 0);
    setAlwaysActive(true);
    records.reserve(linkedModules.size());
    for (QV_AudioObject* module : linkedModules) {
        QV_ParameterInfo record;
        QV_ParameterInfo::copyChecked(
            record, QV_ParameterInfo::fromRow({module ? module->getShortName() : "",
                                               module ? module->getLongName() : "", QV_ParamStyle::k_text, 0,
                                               kNameCapacity, 0, QV_ParamFlag::k_rawBytes}));
        records.push_back(record);
    }
    names.assign(linkedModules.size(), {});
}

QV_ParameterInfo* QV_ModulePresetLink::getParameterInfo(int32_t index) {
    return index >= 0 && index < nameCount ? &records[size_t(index)] : nullptr;
}

void* QV_ModulePresetLink::getParameterPointer(int32_t index) {
    return index >= 0 && index < nameCount ? names[size_t(index)].data() : nullptr;
}
