#pragma once
// Lets an object that is not a module publish a block of parameters as if it were one: the container holds
// pointers to the owner's records and answers the module tree's parameter queries, and hands everything about
// values to its owner.

#include <map>
#include <utility>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class ParameterContainerModule;

class ParameterContainerOwner {
public:
    // Overrides return where parameter i's value lives, null when nowhere.
    virtual void* getParameterPointer(ParameterContainerModule* container, int32_t index) = 0;
    // Overrides return parameter i's data block, null when none.
    virtual void* getParameterData(ParameterContainerModule* container, int32_t index) = 0;
    // Overrides react to a changed value of parameter *index.
    virtual void parameterChanged(ParameterContainerModule* container, int32_t* index, float* value, float* extra) = 0;

protected:
    ~ParameterContainerOwner() = default;
};

class ParameterContainerModule : public QV_AudioObject {
public:
    // The records are `count` consecutive records from `first`, kept by the owner; owner may be null.
    ParameterContainerModule(QV_AudioManServices* audioMan, const char* name, ParameterContainerOwner* owner,
                             QV_ParameterInfo* first, int32_t count);

    // Value texts (kept, not copied) for every parameter number in the list.
    void setValueStrings(const QV_ValueName* list, int32_t count, const std::vector<int32_t>& numbers);
    // A common menu name for every parameter number in the list.
    void setMenuNames(const char* name, const std::vector<int32_t>& numbers);

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void* getParameterData(int32_t index) override;
    void parameterChanged(int32_t index) override;

private:
    std::vector<QV_ParameterInfo*> records;
    std::map<int32_t, std::pair<const QV_ValueName*, int32_t>> valueTexts;
    ParameterContainerOwner* owner = nullptr;
};
