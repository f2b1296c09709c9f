#pragma once
// What the patch text reader needs beyond the state code's two partners: the audio manager's import adapters,
// host notification, debug switches, feature tags, the meta text buffers and the script keyword manager.

#include <cstdint>

#include "VoxarumFrame/QV_PatchStateCore.h"

class QV_PresetAdapter;
class KeyWordMan;

class QV_PatchReaderHost {
public:
    virtual ~QV_PatchReaderHost() = default;

    // Overrides return the adapter for a foreign product, null when there is none.
    virtual QV_PresetAdapter* findPresetAdapter(const char* product) = 0;
    // Overrides return the value of the "Auto Tag Features" preference item ("" when there is none).
    virtual const char* autoTagFeaturesSetting() = 0;
    // Overrides return feature tags of the current sound in a QV_ALLOCATE block the caller frees, or null.
    virtual char* getAutoTagFeatures() = 0;
    virtual void callHost(uint32_t code, int32_t id) = 0;
    virtual void debugCommand(int32_t kind, int32_t value) = 0;
    // Overrides return the id of a module's parameter by short names, -1 when there is none.
    virtual int32_t findParameter(const char* moduleShortName, const char* parameterShortName) = 0;
    // Overrides set a value through the parameter core's direct path (module presets).
    virtual void setParamDirect(int32_t id, float value) = 0;
    // Overrides make the meta text hold at least `capacity` bytes and return it with its capacity.
    virtual char* metaBuffer(QV_PatchStateCore::MetaText which, int32_t capacity, int32_t* outCapacity) = 0;
    virtual KeyWordMan* keywordManager() = 0;
    virtual int32_t getModuleCount() = 0;
    // Overrides return the module id of the parameter core itself (its "Revision" parameter is special).
    virtual int32_t coreModuleId() = 0;
};
