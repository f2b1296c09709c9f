#pragma once
// The audio manager's parameter look-ups that the published-parameter table needs. The audio manager implements
// it; tests use a small table of records.

#include <cstdint>

struct QV_ModuleInfo;
struct QV_ParameterInfo;
struct QV_ProcessDescription;

class QV_IAudioManQueries {
public:
    // Overrides return the number of parameters: all of them, or the automatable ones.
    virtual int32_t getParameterCount(bool automatable) = 0;
    // Overrides return the record of that id, or (automatable) of that automation index; null when unknown.
    virtual QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) = 0;
    // Overrides return the record whose module short name and parameter short name match exactly, or null.
    virtual QV_ParameterInfo* findParameter(const char* moduleShortName, const char* parameterShortName) = 0;
    // Overrides return the module record of that index, or null when it is negative or not below the count.
    virtual QV_ModuleInfo* getModuleInfo(int32_t moduleIndex) = 0;
    virtual const QV_ProcessDescription* getPluginInfo() = 0;

protected:
    ~QV_IAudioManQueries() = default;
};
