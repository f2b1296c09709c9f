#pragma once
// What the state code of the parameter core (compact state, binary chunks, patch text, state text buffer) asks
// of the audio manager of its instance. The audio manager implements it; tests give a small stand-in.

#include <cstdint>

#include "VoxarumFrame/QV_AudioObject.h"

struct QV_ModuleInfo;
struct QV_ProcessDescription;

class QV_PatchStateHost {
public:
    virtual ~QV_PatchStateHost() = default;

    // Overrides return the plug-in's description (product name, version number).
    virtual const QV_ProcessDescription* getPluginInfo() = 0;
    // Overrides return and store the patch version of the process block (the "#Vers" line).
    virtual int32_t getBlockPatchVersion() = 0;
    virtual void setBlockPatchVersion(int32_t version) = 0;
    // Overrides return the module info record of the id, null for an id outside the table.
    virtual QV_ModuleInfo* getModuleInfo(int32_t moduleId) = 0;
    // The number of modules: the ids with a module info record are 0 to count - 1.
    virtual int32_t getModuleCount() {
        int32_t count = 0;
        while (getModuleInfo(count)) ++count;
        return count;
    }
    // Overrides return the module object of the id, null when there is none.
    virtual QV_AudioObject* getModuleById(int32_t moduleId) = 0;
    // Overrides return the parameter's binary data (capacity: the record's maxValue), null when it has none.
    virtual void* getParameterValueComplex(int32_t id) = 0;
    // Overrides point `list` at the value texts of a list parameter and return their count; null list: none.
    virtual int32_t getParameterValueStrings(int32_t id, const QV_ValueName** list) = 0;
    // Overrides return the value last recorded for an override setting (0 when never set).
    virtual int32_t getPreferenceFlag(int32_t kind) = 0;
};
