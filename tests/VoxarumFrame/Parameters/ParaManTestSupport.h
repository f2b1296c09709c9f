/*
 * Puts a real QV_ParaMan into a small module tree, with a recording host around it, so tests can
 * drive it without audio hardware. CoreEngine owns the tree: modules are added first, then
 * engage() runs once, and after that ids can be looked up, values set through the core and step()
 * called to move glides on. FakeCoreHost answers the core's questions from plain members and keeps
 * what the core reports there too. RecordModule holds its values in its own cells, so a test can
 * compare what the module sees with what the core returns.
 */
#pragma once
// Stand-ins for parameter-core tests: an audio manager that records what the core asks of it, a module whose
// parameters are given as records, and an engine that numbers a tree, carves its memory and builds the table
// the way engage does.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/ObjectLibrary/Modulators/NeutralCoreHost.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Circuits/QV_ModuleParameterTraits.h"
#include "VoxarumFrame/ValueTexts/QV_NameList.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

struct CoreHostCall {
    uint32_t code;
    uint32_t value;
};

class FakeCoreHost : public NeutralCoreHost {
public:
    FakeCoreHost() {
        strcpy(info.name, "TestSynth");
        info.channelsPerBusMax = 2;
        info.hasModSources = true;
    }

    QV_ProcessBlock* getProcessBlock() override { return processBlock; }
    // The automatable flag is dropped and 0 goes in as second argument, so a smoothed parameter
    // set this way glides instead of landing at once.
    void setParameterValue(int32_t index, bool automatable, float value) override {
        if (core) core->setParam(index, 0, value);
    }
    float getParameterValue(int32_t index, bool automatable) override {
        return core ? core->getParameterValue(index, automatable) : 0.0f;
    }
    // Gives null for an index outside the table, and also while core is still null, as it is while
    // CoreEngine constructs the root module and the core itself.
    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        return core && index >= 0 && index < core->getParameterCount() ? &core->getTable()[index] : nullptr;
    }
    // The core test sits in the loop condition, so without a core the loop never starts and the
    // answer is -1, the same as for an unknown pair.
    int32_t findParameterIndex(int32_t moduleId, int32_t local) override {
        for (int32_t i = 0; core && i < core->getParameterCount(); ++i)
            if (core->getTable()[i].moduleID == moduleId && core->getTable()[i].moduleParamIndex == local) return i;
        return -1;
    }
    float* getParameterValueAddress(int32_t index) override { return core ? core->getValueAddress(index) : nullptr; }
    void callHost(uint32_t code, uint32_t value) override { hostCalls.push_back({code, value}); }
    // Ignores the upper bound, so a value drawn through here is the same in each run.
    float getRandomInRange(float minimum, float) override { return minimum; }
    // Set: audio runs on another thread, so a set leaves its effect on the modules to applyDeferredChanges.
    bool changesWaitForAudioThread() override { return audioElsewhere; }
    bool audioElsewhere = false;
    void routingChanged(QV_CircuitObject*, int32_t, int32_t) override {}

    const char* getHostName() override { return hostName.c_str(); }
    const char* getPluginAPI() override { return pluginApi.c_str(); }
    const QV_ProcessDescription* getPluginInfo() override { return &info; }
    bool getHostLayoutFlag() override { return hostLayoutFlag; }
    // A key that is not in the map returns false and leaves *number untouched.
    bool getPreferenceNumber(const char* key, int32_t* number) override {
        auto found = preferences.find(key);
        if (found == preferences.end()) return false;
        *number = found->second;
        return true;
    }
    QV_CoreDisplayValues* getCoreDisplayValues() override { return &display; }
    // The channel is not checked here or in getLevelMeterB; it has to lie in 0 to 15.
    float getLevelMeterA(int32_t channel) const override { return metersA[channel]; }
    float getLevelMeterB(int32_t channel) const override { return metersB[channel]; }
    // The selection, removal and clear calls write into one list, so a test can check their order
    // as well as their content, for example "remove 12" before "select 13".
    void setSelection(int32_t parameter) override { midiCalls.push_back("select " + std::to_string(parameter)); }
    void addToSelection(int32_t parameter) override { midiCalls.push_back("add " + std::to_string(parameter)); }
    void removeMidiAssignments(int32_t parameter) override {
        midiCalls.push_back("remove " + std::to_string(parameter));
    }
    void clearMidiAssignments() override { midiCalls.push_back("clear"); }
    void renewModulationRouting() override { ++routingRenewals; }
    void configureParameters() override {
        // Calling an empty std::function throws, so a test that sets no hook must pass through
        // here quietly.
        if (configure) configure();
    }

    QV_ParaMan* core = nullptr;
    QV_ProcessBlock* processBlock = nullptr;
    QV_ProcessDescription info;
    std::string hostName = "TestHost";
    std::string pluginApi = "CLAP";
    bool hostLayoutFlag = true;
    std::map<std::string, int32_t> preferences;
    QV_CoreDisplayValues display;
    float metersA[16] = {};
    float metersB[16] = {};
    std::vector<CoreHostCall> hostCalls;
    std::vector<std::string> midiCalls;
    int routingRenewals = 0;
    std::function<void()> configure;
};

// A module whose parameters are the given records; values live in cells of the module (32 bits each) unless a
// parameter is listed without pointer.
class RecordModule : public QV_AudioObject, public QV_ModuleParameterTraits {
public:
    // The list is moved into records before cells is sized, which relies on records being declared
    // first. There is one cell more than there are records: nine records give ten cells, and the
    // last, index 9, is the one that sharedCell parameters use.
    RecordModule(QV_AudioManServices* audioMan, const char* name, std::vector<QV_ParameterInfo> list = {},
                 int32_t sources = 0, uint32_t moduleFlags = 0)
        : QV_AudioObject(audioMan, name), records(std::move(list)), cells(records.size() + 1, 0) {
        setLayout(moduleFlags, static_cast<int32_t>(records.size()), 0, sources, 0);
        sourceCodes.assign(size_t(sources), QV_ModSourceName::kCodeGeneric);
    }

    // Both sizes are 0 because the values live in cells and blocks, not in the memory that
    // engage() carves up.
    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override {
        return index >= 0 && index < int32_t(records.size()) ? &records[size_t(index)] : nullptr;
    }
    // The maps are asked in order: withoutPointer wins over blocks, and blocks over sharedCell.
    // For withoutPointer and sharedCell the key alone counts, the mapped number is ignored. The
    // address points into a vector of this module, so resizing cells or a block invalidates
    // addresses already handed out.
    void* getParameterPointer(int32_t index) override {
        if (index < 0 || index >= int32_t(records.size()) || withoutPointer.count(index)) return nullptr;
        if (blocks.count(index)) return blocks[index].data();
        return sharedCell.count(index) ? &cells[records.size()] : &cells[size_t(index)];
    }
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override {
        *list = valueNames.empty() ? nullptr : reinterpret_cast<const QV_ValueName*>(valueNames.data());
        return static_cast<int32_t>(valueNames.size());
    }
    void parameterChanged(int32_t index) override {
        changes.push_back(index);
        // Imitates a module that corrects a value while it is being told of it. The number goes
        // into the cell as a raw 32-bit integer, so it suits integer parameters; a float parameter
        // would read it as a bit pattern.
        if (rewriteTarget.count(index)) cells[size_t(index)] = rewriteTarget[index];
    }
    // Keeps the index and length but not the bytes; -1 in both members means no call has come yet.
    void setParameterComplex(int32_t index, const void* data, int32_t length) override {
        complexIndex = index;
        complexLength = length;
    }
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override {
        // The base class fills the slot first, so that the code from sourceCodes is what remains.
        // The output must be below the number of sources given to the constructor.
        QV_AudioObject::getModSourceName(output, slot);
        slot->code = sourceCodes[size_t(output)];
    }
    int32_t getOrderingBase() override { return orderingBase; }
    int32_t getModuleIndex() override { return moduleIndex; }

    float floatAt(int32_t index) const {
        float value;
        // Cells are declared as integers, so the bits are copied out; reading them through a float
        // pointer would break the aliasing rules.
        memcpy(&value, &cells[size_t(index)], sizeof value);
        return value;
    }
    int32_t intAt(int32_t index) const { return cells[size_t(index)]; }

    std::vector<QV_ParameterInfo> records;
    std::vector<int32_t> cells;
    std::map<int32_t, std::vector<char>> blocks;  // parameters whose value is a block of bytes
    std::map<int32_t, int32_t> withoutPointer;
    std::map<int32_t, int32_t> sharedCell;
    std::map<int32_t, int32_t> rewriteTarget;
    std::vector<QV_Name32> valueNames;
    std::vector<uint32_t> sourceCodes;
    std::vector<int32_t> changes;
    int32_t orderingBase = 0;
    int32_t moduleIndex = 0;
    int32_t complexIndex = -1;
    int32_t complexLength = -1;
};

inline QV_ParameterInfo floatRecord(const char* shortName, const char* longName, float minimum = 0,
                                    float maximum = 100, float defaultValue = 0, uint32_t flags = 0) {
    return QV_ParameterInfo::make(shortName, longName, QV_ParamStyle::k_float, 0, minimum, maximum, defaultValue)
        .withFlags(flags);
}

inline QV_ParameterInfo intRecord(const char* shortName, const char* longName, float minimum = 0,
                                  float maximum = 10, float defaultValue = 0, uint32_t flags = 0) {
    return QV_ParameterInfo::make(shortName, longName, QV_ParamStyle::k_integer, 0, minimum, maximum, defaultValue)
        .withFlags(flags);
}

// A tree "main: Main Output" (one parameter of its own) with the parameter core as first child and the given
// modules after it. engage() numbers, sizes and carves the memory and builds the table; step() runs the core's
// processing once.
class CoreEngine {
public:
    // The host members are declared before root, so they exist when the modules receive the
    // address of coreHost.
    explicit CoreEngine(int32_t xyCount = 0, int32_t metaSlots = 0, int32_t matrixSlots = 0) : host(256) {
        // The main circuit's own parameter comes first, as in the engine, so no module parameter has id 0.
        root = new RecordModule(&coreHost, "main: Main Output",
                                std::vector<QV_ParameterInfo>{floatRecord("CcOp", "Output", 0, 200, 100)});
        core = new QV_ParaMan(&coreHost, xyCount, metaSlots, matrixSlots);
        coreHost.core = core;
        root->add(core);
    }
    ~CoreEngine() {
        // The tree goes before the memory, since its modules were given addresses inside that
        // block. If engage() never ran, memory is null and free does nothing.
        delete root;
        std::free(memory);
    }
    CoreEngine(const CoreEngine&) = delete;
    CoreEngine& operator=(const CoreEngine&) = delete;

    // Add modules before engage(), which numbers the tree and sizes the memory once for what it
    // finds there.
    template <typename... Args>
    RecordModule* addModule(Args&&... args) {
        auto* module = new RecordModule(&coreHost, std::forward<Args>(args)...);
        root->add(module);
        return module;
    }

    // Call once, after the last addModule(). Each stage needs the one before it: numbering gives
    // the table size, the sizes give the allocation, and the parameter table is built when the
    // modules have their memory.
    void engage() {
        root->setRegistry(&host);
        int32_t modules = 0, sources = 1;
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberModules, 0, &modules);
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberModSources, 0, &sources);
        // The table must have its full size before the next broadcast, which receives a bare
        // pointer and no length.
        moduleTable.assign(size_t(modules), nullptr);
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_FillModuleTable, 0, moduleTable.data());

        int64_t parameterBytes = QV_AudioObject::parameterSizeOfSubtree(root);
        int64_t stateBytes = QV_AudioObject::stateSizeOfSubtree(root);
        // aligned_alloc wants a size that is a multiple of the alignment. With 1000 bytes needed,
        // 1000 + 64 + 15 = 1079 is cut down to 1072. The extra 64 also cover the up to 15 bytes
        // lost when the parameter area is rounded up below.
        size_t bytes = (sizeof(QV_ProcessBlock) + size_t(parameterBytes + stateBytes) + 64 + 15) & ~size_t(15);
        memory = static_cast<uint8_t*>(std::aligned_alloc(16, bytes));
        memset(memory, 0, bytes);
        pb = new (memory) QV_ProcessBlock();
        // Clears the block again after construction, so that fields start at zero whatever the
        // constructor put there; the fields set below must come after this.
        memset(static_cast<void*>(pb), 0, sizeof *pb);
        pb->moduleTable = moduleTable.data();
        pb->moduleCount = modules;
        pb->sourceCount = sources;
        coreHost.processBlock = pb;
        // Layout of the block: process block, padding to a multiple of 16, parameters, then state
        // directly behind them.
        uint8_t* parameterCursor = memory + ((sizeof(QV_ProcessBlock) + 15) & ~size_t(15));
        uint8_t* stateCursor = parameterCursor + parameterBytes;
        // Takes the state cursor first, the reverse of the order in memory; both have the same
        // type, so the compiler would not notice a swap.
        root->assignMemory(&stateCursor, &parameterCursor, pb);
        core->buildParameterTable(pb);
        record.module = core;
        record.processFunction = core->getProcessFunction(pb);
    }

    // One processing call of the core.
    void step() {
        int32_t start = 0, length = 4;
        record.processFunction(&start, &length, &record, pb);
    }

    // Returns the first match or -1. The module is named by the part before the colon, so "Mod:
    // Module" is found as "Mod". Works after engage(), when both tables are filled.
    int32_t idOf(const char* moduleShortName, const char* parameterShortName) {
        for (int32_t i = 0; i < core->getParameterCount(); ++i) {
            const QV_ParameterInfo& r = core->getTable()[i];
            QV_AudioObject* module = moduleTable[size_t(r.moduleID)];
            if (strcmp(r.shortName, parameterShortName) == 0 && strcmp(module->getShortName(), moduleShortName) == 0)
                return i;
        }
        return -1;
    }
    // A reference into the live table, so flags and ranges that the core changes later show
    // through it; the id is not checked.
    QV_ParameterInfo& recordOf(int32_t id) { return core->getTable()[id]; }

    QV_ObjectRegistry host;
    FakeCoreHost coreHost;
    RecordModule* root = nullptr;
    QV_ParaMan* core = nullptr;
    std::vector<QV_AudioObject*> moduleTable;
    QV_ProcessBlock* pb = nullptr;
    // Owned by the engine and released with free. pb points to its start and must not be deleted
    // by itself.
    uint8_t* memory = nullptr;
    CircuitModule record;
};
