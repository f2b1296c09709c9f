/*
 * Lets tests run the patch reader without an engine. FakeReaderHost answers the reader's lookups
 * from the fake core and fake state host it refers to, and what the reader sets through it lands
 * in that same core, where a test can inspect it. Calls without a result are kept in vectors in
 * the order they came. FakeAdapter plays a foreign product whose module and parameter names need
 * translating, and is found once a test enters it in the host's adapter map.
 */
#pragma once
// The reader's third partner and a small patch over the state code's stand-ins: modules with parameter ranges,
// meta buffers, adapters and recorded host calls.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "PatchStateSupport.h"
#include "VoxarumFrame/QV_KeyWordMan.h"
#include "VoxarumFrame/QV_MemoryRecord.h"
#include "VoxarumFrame/QV_PatchReaderHost.h"
#include "VoxarumFrame/QV_PatchState.h"
#include "VoxarumFrame/QV_PatchTextReader.h"
#include "VoxarumFrame/QV_PresetAdapter.h"

class FakeAdapter : public QV_PresetAdapter {
public:
    const char* getProductName() const override { return "Ferrant"; }
    // Rewrites the name in place, within the given capacity. The result is the renames flag for
    // any name, so with the flag off "Osc" still becomes "OSC1" while the caller is told false.
    bool renameModuleSection(char* name, size_t capacity) override {
        if (strcmp(name, "Osc") == 0) snprintf(name, capacity, "OSC1");
        return renames;
    }
    // "Tune" becomes "Pitch"; any other name comes back as the same pointer.
    const char* renameParameter(const char* name, const char*) override {
        return strcmp(name, "Tune") == 0 ? "Pitch" : name;
    }
    void finish() override { ++finished; }
    bool hasDefaults() override { return defaults; }
    void prepare() override { ++prepared; }
    void setPatchVersion(int version) override { versions.push_back(version); }

    bool renames = true;
    bool defaults = true;
    int finished = 0;
    int prepared = 0;
    std::vector<int> versions;
};

class FakeReaderHost : public QV_PatchReaderHost {
public:
    // Both objects are held by reference and must outlive this host.
    FakeReaderHost(FakeStateCore& core, FakeStateHost& host) : core(core), host(host) {}

    QV_PresetAdapter* findPresetAdapter(const char* product) override {
        auto found = adapters.find(product);
        return found == adapters.end() ? nullptr : found->second;
    }
    const char* autoTagFeaturesSetting() override { return autoTag.c_str(); }
    // Returns a fresh terminated copy that this host does not keep, so releasing it falls to the
    // caller. Null stands for no tags.
    char* getAutoTagFeatures() override {
        if (tags.empty()) return nullptr;
        char* text = static_cast<char*>(QV_ALLOCATE(tags.size() + 1));
        memcpy(text, tags.c_str(), tags.size() + 1);
        return text;
    }
    // Keeps the id and drops the code.
    void callHost(uint32_t code, int32_t id) override { hostCalls.push_back(id); }
    void debugCommand(int32_t kind, int32_t value) override { commands.push_back({kind, value}); }
    // Resolves the module's short name to its ID, then returns the index of the first table entry
    // with that ID and parameter name, or -1.
    int32_t findParameter(const char* module, const char* parameter) override {
        int32_t moduleId = -1;
        for (auto& info : host.infos)
            if (strcmp(info.shortName, module) == 0) moduleId = info.moduleId;
        for (size_t id = 0; id < core.table.size(); ++id)
            if (core.table[id].moduleID == moduleId && strcmp(core.table[id].shortName, parameter) == 0)
                return int32_t(id);
        return -1;
    }
    void setParamDirect(int32_t id, float value) override {
        // The id is used directly as an index, so it must lie within the core's values.
        core.values[size_t(id)] = value;
        direct.push_back(id);
    }
    char* metaBuffer(QV_PatchStateCore::MetaText which, int32_t capacity, int32_t* outCapacity) override {
        // Grows the text but does not shrink it, so the reported capacity can exceed the request:
        // 16 asked of a 64-byte text gives 64. A later growth may move the text and invalidate
        // earlier pointers.
        if (int32_t(core.meta[which].size()) < capacity) core.meta[which].resize(size_t(capacity), '\0');
        *outCapacity = int32_t(core.meta[which].size());
        return core.meta[which].data();
    }
    KeyWordMan* keywordManager() override { return keywords; }
    int32_t getModuleCount() override { return int32_t(host.infos.size()); }
    int32_t coreModuleId() override { return coreModule; }

    FakeStateCore& core;
    FakeStateHost& host;
    std::map<std::string, QV_PresetAdapter*> adapters;
    std::string autoTag = "never";
    std::string tags;
    std::vector<int32_t> hostCalls;
    std::vector<std::pair<int32_t, int32_t>> commands;
    std::vector<int32_t> direct;
    KeyWordMan* keywords = nullptr;
    int32_t coreModule = 0;
};
