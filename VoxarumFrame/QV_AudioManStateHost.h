#pragma once
// The audio manager's answers to the state code: the plug-in description, the module records and objects,
// and a parameter's binary data and value texts, which its owning module hands out. It also keeps the patch
// version of the "#Vers" line, which the process block does not carry.
//
// Threads: main thread only, like the state code.

#include <cstdint>

#include "VoxarumFrame/QV_PatchStateHost.h"

class QV_AudioMan;
struct QV_ParameterInfo;

class QV_AudioManStateHost : public QV_PatchStateHost {
public:
    explicit QV_AudioManStateHost(QV_AudioMan* audioMan);

    const QV_ProcessDescription* getPluginInfo() override;
    int32_t getBlockPatchVersion() override { return patchVersion; }
    void setBlockPatchVersion(int32_t version) override { patchVersion = version; }
    QV_ModuleInfo* getModuleInfo(int32_t moduleId) override;
    QV_AudioObject* getModuleById(int32_t moduleId) override;
    void* getParameterValueComplex(int32_t id) override;
    int32_t getParameterValueStrings(int32_t id, const QV_ValueName** list) override;
    int32_t getPreferenceFlag(int32_t kind) override;

private:
    // The module that owns parameter id, and the record; null when either is unknown.
    QV_AudioObject* ownerOf(int32_t id, const QV_ParameterInfo** record);

    QV_AudioMan* audioMan;
    int32_t patchVersion = 0;
};
