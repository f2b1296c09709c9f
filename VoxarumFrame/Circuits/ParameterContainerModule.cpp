/*
 * Stands in the module tree for an owner that is not a module. Records, menu names and value texts
 * are served from pointers kept here, while value addresses, data blocks and change notices go
 * through to the owner. Parameter numbers are local to the container and start at 0.
 */
#include "VoxarumFrame/Circuits/ParameterContainerModule.h"

#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

ParameterContainerModule::ParameterContainerModule(QV_AudioManServices* audioMan, const char* name,
                                                   ParameterContainerOwner* owner, QV_ParameterInfo* first,
                                                   int32_t count)
    : QV_AudioObject(audioMan, name), owner(owner) {
    // A null first record or a negative count gives an empty container.
    if (count < 0 || !first) count = 0;
    for (int32_t i = 0; i < count; ++i) records.push_back(first + i);
    // The flag makes addModulationLink hand links on to the parent module instead of keeping them
    // here.
    setLayout(QV_ModuleFlag::k_linksKeptByParent, count, 0, 0, 0);
    setAlwaysActive(true);
}

void ParameterContainerModule::setValueStrings(const QV_ValueName* list, int32_t count,
                                               const std::vector<int32_t>& numbers) {
    for (int32_t number : numbers) valueTexts[number] = {list, count};
}

void ParameterContainerModule::setMenuNames(const char* name, const std::vector<int32_t>& numbers) {
    for (int32_t number : numbers)
        if (QV_ParameterInfo* record = getParameterInfo(number)) record->setMenuName(name);
}

QV_ParameterInfo* ParameterContainerModule::getParameterInfo(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(records.size()) ? records[size_t(index)] : nullptr;
}

int32_t ParameterContainerModule::getValueStringList(int32_t index, const QV_ValueName** list) {
    // Asking for a number leaves an (empty) entry for it, as the owner's lists are looked up by number.
    const auto& entry = valueTexts[index];
    *list = entry.first;
    // A null list reports no texts, whatever count was stored with it.
    return entry.first ? entry.second : 0;
}

void* ParameterContainerModule::getParameterPointer(int32_t index) {
    return owner ? owner->getParameterPointer(this, index) : nullptr;
}

void* ParameterContainerModule::getParameterData(int32_t index) {
    return owner ? owner->getParameterData(this, index) : nullptr;
}

void ParameterContainerModule::parameterChanged(int32_t index) {
    if (!owner) return;
    // The value is looked up with the offset added, but the owner gets the local number: with an
    // offset of 40, index 3 reads parameter 43 and reports 3.
    float value = audioMan ? audioMan->getParameterValue(parameterOffset + index, false) : 0.0f;
    float extra = 0.0f;
    owner->parameterChanged(this, &index, &value, &extra);
}
