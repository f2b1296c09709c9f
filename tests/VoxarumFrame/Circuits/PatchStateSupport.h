/*
 * Plays both partners of the patch state code with plain containers that a test can fill and read.
 * The core holds parameter records and values side by side, indexed by id, while the host holds
 * modules, binary data and value names in maps. Both write down the calls that change something,
 * in order, so a test can check the route a value took as well as its result. The host reaches the
 * core only through its `core` pointer, which the test has to set.
 */
#pragma once
// Stand-ins for the state code's two partners: a parameter core with a table, values and settings kept in
// plain members, and an audio manager with module objects, module info records, binary data, value lists,
// import adapters, feature tags and recorded host calls.
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/ObjectLibrary/Modulators/NeutralCoreHost.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

using Name = std::array<char, 32>;

// Relies on a `QV_ValueName` having the layout of 32 characters. The result points into the vector
// and lasts only while that is unchanged.
inline const QV_ValueName* asNames(const std::vector<Name>& names) {
    return reinterpret_cast<const QV_ValueName*>(names.data());
}

inline std::vector<Name> makeNames(const std::vector<std::string>& texts) {
    std::vector<Name> names(texts.size(), Name{});
    // At most 31 characters are copied into zeroed names, so a terminator always remains.
    for (size_t i = 0; i < texts.size(); ++i) strncpy(names[i].data(), texts[i].c_str(), 31);
    return names;
}

class StateModule : public QV_AudioObject {
public:
    StateModule(const char* name, int32_t id) : QV_AudioObject(nullptr, name) { moduleId = id; }
    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    bool isActive() override { return active; }
    void setRange(int32_t first, int32_t count) {
        parameterOffset = first;
        numParameters = count;
    }
    // Answers 100 plus the index and notes the last component with the count: index 3 with the
    // path a, b, c gives 103 and "c#3". At least one component is required, and `takesPaths` must
    // be on.
    bool readPath(int32_t index, const char (*components)[32], int32_t count, float* value) override {
        if (!takesPaths) return false;
        *value = float(100 + index);
        lastPath = std::string(components[count - 1]) + "#" + std::to_string(count);
        return true;
    }
    bool writePath(int32_t index, const char (*components)[32], int32_t count, float value) override {
        if (!takesPaths) return false;
        // Reads the third component, so the path needs at least three. The value loses its
        // fraction in the note: 2.7 is written as 2.
        lastPath = std::string(components[2]) + "=" + std::to_string(int(value));
        return true;
    }
    bool callPathMethod(int32_t index, const char (*components)[32], int32_t count, void*) override {
        if (!takesPaths) return false;
        lastPath = std::string(components[2]) + "()";
        return true;
    }

    bool active = true;
    bool takesPaths = false;
    std::string lastPath;
};

class FakeStateCore;

class FakeStateHost : public NeutralCoreHost {
public:
    FakeStateHost() {
        strcpy(info.name, "Pindra3");
        strcpy(info.sub, "Pindra3");
    }

    const QV_ProcessDescription* getPluginInfo() override { return &info; }
    int32_t getBlockPatchVersion() override { return blockVersion; }
    void setBlockPatchVersion(int32_t version) override { blockVersion = version; }
    QV_ModuleInfo* getModuleInfo(int32_t id) override {
        // The pointer goes into a vector that `addModule` extends, so it should not be held across
        // that call.
        return id >= 0 && id < int32_t(infos.size()) ? &infos[size_t(id)] : nullptr;
    }
    QV_AudioObject* getModuleById(int32_t id) override {
        auto found = modules.find(id);
        // Null both for an unknown id and for a module added without an object.
        return found == modules.end() ? nullptr : found->second;
    }
    void* getParameterValueComplex(int32_t id) override {
        auto found = complex.find(id);
        return found == complex.end() ? nullptr : found->second.data();
    }
    int32_t getParameterValueStrings(int32_t id, const QV_ValueName** list) override {
        auto found = valueNames.find(id);
        *list = found == valueNames.end() ? nullptr : asNames(found->second);
        return found == valueNames.end() ? 0 : int32_t(found->second.size());
    }
    // Only kind 3 has a setting behind it; the other kinds read as 0.
    int32_t getPreferenceFlag(int32_t kind) override { return kind == 3 ? printBinaryState : 0; }
    int32_t findParameterId(const char* module, const char* parameter) override;
    QV_PresetAdapter* findPresetAdapter(const char* product) override {
        auto found = adapters.find(product);
        return found == adapters.end() ? nullptr : found->second;
    }
    const char* autoTagFeaturesSetting() override { return autoTag.c_str(); }
    char* getAutoTagFeatures() override {
        if (tags.empty()) return nullptr;
        // The caller receives a fresh copy from the project's allocator, terminator included; no
        // tags give null instead of an empty text.
        char* text = static_cast<char*>(QV_ALLOCATE(tags.size() + 1));
        memcpy(text, tags.c_str(), tags.size() + 1);
        return text;
    }
    void callHost(uint32_t code, uint32_t value) override {
        // Stored before the hook runs, so calls made by a nested load are listed after the one
        // that caused it. The code is not kept.
        hostCalls.push_back(int32_t(value));
        if (onHostCall) onHostCall(int32_t(value));
    }
    void debugCommand(int32_t kind, int32_t value) override { commands.push_back({kind, value}); }

    // A module info record (and, unless `withObject` is false, a module object) for the next id.
    StateModule* addModule(const char* shortName, const char* longName, bool withObject = true) {
        // The next free position becomes the id, which is why `getModuleInfo` can index directly.
        int32_t id = int32_t(infos.size());
        QV_ModuleInfo record{};
        strncpy(record.shortName, shortName, 31);
        strncpy(record.longName, longName, 23);
        record.moduleId = id;
        // Zero would name module 0, so -1 marks the empty places.
        for (auto& entry : record.subModules) entry = -1;
        infos.push_back(record);
        // The info record remains but no object is made, so from here on positions in `owned` no
        // longer match module ids.
        if (!withObject) return nullptr;
        std::string name = std::string(shortName) + ": " + longName;
        // The vector may move its pointers as it grows, but the modules stay put, so the raw
        // pointers in `modules` remain valid.
        owned.push_back(std::make_unique<StateModule>(name.c_str(), id));
        modules[id] = owned.back().get();
        return owned.back().get();
    }
    void setNames(int32_t id, const std::vector<std::string>& names) { valueNames[id] = makeNames(names); }

    QV_ProcessDescription info;
    int32_t blockVersion = 1;
    int32_t printBinaryState = 0;
    std::vector<QV_ModuleInfo> infos;
    std::map<int32_t, QV_AudioObject*> modules;
    std::vector<std::unique_ptr<StateModule>> owned;
    std::map<int32_t, std::vector<uint8_t>> complex;
    std::map<int32_t, std::vector<Name>> valueNames;
    // What the patch text reader asks: the core that finds parameters by short names, adapters, feature tags.
    FakeStateCore* core = nullptr;
    std::map<std::string, QV_PresetAdapter*> adapters;
    std::string autoTag = "never";
    std::string tags;
    // The ids of parameter-changed calls, and a hook run after each (nested loads).
    std::vector<int32_t> hostCalls;
    std::function<void(int32_t)> onHostCall;
    std::vector<std::pair<int32_t, int32_t>> commands;
};

struct SentMessage {
    uint32_t type;
    int32_t argument;
};

class FakeStateCore : public QV_PatchStateCore {
public:
    FakeStateCore() {
        // Each text starts as 512 zero bytes, that is, empty and terminated.
        for (auto& text : meta) text.assign(512, '\0');
        sources = {"none", "ModWhl"};
        compact = {"Gate"};
    }

    int32_t stateParameterCount() override { return int32_t(table.size()); }
    QV_ParameterInfo* stateTable() override { return table.empty() ? nullptr : table.data(); }
    // There is no range check here or in the setters, so the id must come from `add`.
    float stateValue(int32_t id) override { return values[size_t(id)]; }
    void applyStateValue(int32_t id, float value) override {
        values[size_t(id)] = value;
        applied.push_back(id);
    }
    void setParamDirect(int32_t id, float value) override {
        values[size_t(id)] = value;
        // Stores the value like `applyStateValue` but logs it in another list, which lets a test
        // tell the two routes apart.
        direct.push_back(id);
    }
    void applyStateComplex(int32_t id, const void* data, int32_t length) override {
        // A length of 0 means the full size, taken from the record's maximum: a curve with maximum
        // 6 then copies six bytes.
        size_t bytes = length ? size_t(length) : size_t(table[size_t(id)].maxValue);
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        complexApplied[id] = std::vector<uint8_t>(begin, begin + bytes);
    }
    int32_t stateValueStrings(int32_t id, const QV_ValueName** list) override {
        auto found = lists.find(id);
        *list = found == lists.end() ? nullptr : asNames(found->second);
        return found == lists.end() ? 0 : int32_t(found->second.size());
    }
    int32_t selectedModule() override { return selected; }
    int32_t patchFormat() override { return format; }
    int32_t patchCompression() override { return compression; }
    int32_t noInstanceSettings() override { return noInstance; }
    char* metaText(MetaText which) override { return metaAllocated ? meta[which].data() : nullptr; }
    char* metaBuffer(MetaText which, int32_t capacity, int32_t* outCapacity) override {
        // The buffer only grows: a request for 600 extends 512 bytes to 600, while one for 100
        // still reports 512. Growing may invalidate pointers handed out before.
        if (int32_t(meta[which].size()) < capacity) meta[which].resize(size_t(capacity), '\0');
        *outCapacity = int32_t(meta[which].size());
        return meta[which].data();
    }
    int32_t coreModuleId() override { return coreModule; }
    KeyWordMan* keywordManager() override { return keywords; }
    char* firstAuthor() override { return midiA; }
    char* earlierFileName() override { return midiP; }
    const char* patchFileName() override { return patchFile.c_str(); }
    // Returned by reference, so the caller changes `current` directly.
    int32_t& currentModuleId() override { return current; }
    int32_t sourceCount() override { return int32_t(sources.size()); }
    const char* sourceName(int32_t i) override { return sources[size_t(i)].c_str(); }
    int32_t compactSourceCount() override { return int32_t(compact.size()); }
    const char* compactSourceName(int32_t i) override { return compact[size_t(i)].c_str(); }
    // Looks in a map of its own and not in the host's modules, so a test must fill `moduleIds`.
    int32_t findModuleId(const char* name) override {
        auto found = moduleIds.find(name);
        return found == moduleIds.end() ? -1 : found->second;
    }
    int32_t findParameterInModule(int32_t moduleId, const char* name) override {
        for (size_t id = 0; id < table.size(); ++id)
            if (table[id].moduleID == moduleId && strcmp(table[id].longName, name) == 0) return int32_t(id);
        return -1;
    }
    int32_t getReadPosition() override { return readPosition; }
    void setReadPosition(int32_t position) override { readPosition = position; }
    bool isApplyingState() override { return applying; }
    void setApplyingState(bool on) override {
        applying = on;
        // Stays true once set, so a test can prove that the state was applying even after it has
        // been switched off.
        applyingSeen = applyingSeen || on;
    }
    void stopGlides() override { ++glideStops; }
    void suspendGlides() override { glidesSuspended = true; }
    void broadcast(uint32_t type, int32_t argument) override { messages.push_back({type, argument}); }

    // Appends a parameter; returns its id.
    int32_t add(const char* shortName, const char* longName, int32_t style, int32_t moduleId, float value,
                float minimum = 0, float maximum = 100, uint32_t flags = 0) {
        QV_ParameterInfo record = QV_ParameterInfo::make(shortName, longName, style, 0, minimum, maximum, 0);
        record.flags = flags;
        record.moduleID = moduleId;
        // Taken before the record is appended, so id, table position and value position agree.
        record.ParamID = int32_t(table.size());
        table.push_back(record);
        values.push_back(value);
        return int32_t(table.size()) - 1;
    }
    // `strncpy` fills the rest with zeros, so a short text leaves nothing of a longer one, and
    // byte 511 remains the terminator.
    void setMeta(MetaText which, const char* text) { strncpy(meta[which].data(), text, 511); }

    std::vector<QV_ParameterInfo> table;
    std::vector<float> values;
    std::map<int32_t, std::vector<Name>> lists;
    std::map<std::string, int32_t> moduleIds;
    std::vector<std::string> sources;
    std::vector<std::string> compact;
    std::vector<char> meta[kMetaCount];
    bool metaAllocated = true;
    char midiA[kMidiACapacity] = {};
    char midiP[kMidiPCapacity] = {};
    std::string patchFile = "initialize.kfp";
    int32_t selected = 0;
    int32_t format = 1;
    int32_t compression = 0;
    // Handed out unchanged by `noInstanceSettings`.
    int32_t noInstance = 0;
    int32_t current = -1;
    int32_t readPosition = 0;
    bool applying = false;
    bool applyingSeen = false;
    bool glidesSuspended = false;
    int glideStops = 0;
    std::vector<int32_t> applied;
    std::map<int32_t, std::vector<uint8_t>> complexApplied;
    std::vector<SentMessage> messages;
    // What the patch text reader asks of the core besides: direct sets, its own module id, the keyword manager.
    std::vector<int32_t> direct;
    int32_t coreModule = 0;
    KeyWordMan* keywords = nullptr;
};

// Defined here because it needs the complete core class. The short module name is turned into an
// id first, the last match winning; then the first parameter of that module with the given short
// name is returned, or -1.
inline int32_t FakeStateHost::findParameterId(const char* module, const char* parameter) {
    int32_t moduleId = -1;
    for (auto& record : infos)
        if (strcmp(record.shortName, module) == 0) moduleId = record.moduleId;
    for (size_t id = 0; core && id < core->table.size(); ++id)
        if (core->table[id].moduleID == moduleId && strcmp(core->table[id].shortName, parameter) == 0)
            return int32_t(id);
    return -1;
}
