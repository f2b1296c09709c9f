/*
 * Lets tests run the real QV_AudioMan by filling in its virtual hooks with fakes. TestAudioMan
 * supplies the modules, the parameter core and the preference store when the manager asks for
 * them, so its core pointer is null until createParameterCore has run. FakeCore makes its records
 * in its constructor and ties them to modules later, when buildParameterTable is called. The fakes
 * keep what they receive in public members, which tests read directly or set up beforehand.
 */
#pragma once
// Stand-ins around a real audio manager: a parameter core with a handful of records, an engine preference
// store with three items, and a test product whose modules are small test modules. Tests pump their own
// run loop on a clock they advance by hand.
#include <boost/filesystem/path.hpp>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Events/QV_IInterComPort.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

// Serves both as a module and as the parameter table, which is why coreModule() returns the object
// itself. Records and values are handed out as pointers into the parameters vector. They stay
// valid because only the constructor calls add(); growing the vector later could move every entry.
class FakeCore : public QV_AudioObject, public QV_ParameterCoreAccess {
public:
    // Adding a child module keeps its name beside the fake's own parameter-adding helper.
    using QV_AudioObject::add;
    struct Parameter {
        QV_ParameterInfo record;
        // Kept as a bare pointer, so the text must outlive the core. The constructor passes string
        // literals.
        const char* moduleShortName;
        int32_t valueTexts;
        float value;
    };

    explicit FakeCore(QV_AudioMan* audioMan) : QV_AudioObject(audioMan, "PCore: Core"), owner(audioMan) {
        // Vol, Mode and Cut are automatable and get the published indexes 0, 1 and 2. Rez and Kind
        // follow them, so for the first three both numberings agree, and indexes 3 and 4 exist
        // only in the full table.
        add("Alpha", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f), 0, true);
        add("Alpha", QV_ParameterInfo::make("Mode", "Mode", QV_ParamStyle::k_integer, 0, 0, 2, 0), 3, true);
        add("Beta", QV_ParameterInfo::make("Cut", "Cutoff", QV_ParamStyle::k_float, 0, 0, 1, 0), 0, true);
        add("Beta", QV_ParameterInfo::make("Rez", "Resonance Amount", QV_ParamStyle::k_float, 0, 0, 1, 0), 0, false);
        add("Beta", QV_ParameterInfo::make("Kind", "Kind", QV_ParamStyle::k_integer, 0, 0, 2, 0), 0, false);
    }

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    void receiveInterComMessage(const char* subject, const char* payload) override {
        messages.push_back(std::string(subject) + "|" + payload);
    }

    QV_AudioObject* coreModule() override { return this; }
    void buildParameterTable(QV_ProcessBlock* pb) override {
        for (Parameter& p : parameters) {
            // Modules have to exist before this runs, because the link is made by name. A record
            // whose module is not found gets the id -1.
            QV_AudioObject* module = owner->findModuleByName(p.moduleShortName);
            p.record.moduleID = module ? module->getModuleId() : -1;
        }
    }
    void setProcessBlock(QV_ProcessBlock* pb) override { handedBlock = pb; }
    void completeSetUp() override { ++setUpsCompleted; }
    // With automatable set, the count is also the upper bound for the published indexes, since
    // add() hands them out without gaps.
    int32_t getParameterCount(bool automatable) override {
        return automatable ? automatableCount : int32_t(parameters.size());
    }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override {
        if (automatable) {
            for (Parameter& p : parameters)
                if ((p.record.flags & QV_ParamFlag::k_automatable) && index-- == 0) return &p.record;
            return nullptr;
        }
        return index >= 0 && index < int32_t(parameters.size()) ? &parameters[index].record : nullptr;
    }
    int32_t getValueTextCount(int32_t index) override { return parameters[index].valueTexts; }
    // The index counts over the whole table whatever the flag says, and it must be in range, as
    // there is no check here or in the accessors beside it.
    float getParameterValue(int32_t index, bool) override { return parameters[index].value; }
    void setParameterValue(int32_t index, bool, float value) override { parameters[index].value = value; }
    float* getValueAddress(int32_t index) override { return &parameters[index].value; }
    void usePublishedTable(CustomParamTable* table) override { publishedTable = table; }
    // Every value is kept in order, so a test can check a sequence of switches and not just the
    // last one.
    void setLoadSwitch(int32_t value) override { loadSwitches.push_back(value); }
    void clearStartupFlag() override { startupCleared = true; }

    using QV_AudioObject::getParameterInfo;
    using QV_AudioObject::getParameterValue;

    QV_AudioMan* owner;
    std::vector<Parameter> parameters;
    int32_t automatableCount = 0;
    std::vector<std::string> messages;
    QV_ProcessBlock* handedBlock = nullptr;
    int setUpsCompleted = 0;
    CustomParamTable* publishedTable = nullptr;
    std::vector<int32_t> loadSwitches;
    bool startupCleared = false;

private:
    // Takes the record by value, so the flag and the published index are set on the copy that goes
    // into the table. The current value starts at the default of the record.
    void add(const char* module, QV_ParameterInfo record, int32_t valueTexts, bool automatable) {
        if (automatable) {
            record.flags |= QV_ParamFlag::k_automatable;
            record.publishedIndex = automatableCount++;
        }
        parameters.push_back({record, module, valueTexts, record.defaultValue});
    }
};

// Holds its items in memory and looks them up by exact key. Callers get Item copies, so an item
// fetched earlier does not follow a later change.
class FakeStore : public QV_IAudioPreferenceStore {
public:
    struct Entry {
        std::string key;
        std::vector<std::string> values;
        // Index into values, used without a check, so it must stay below their number.
        int32_t current;
        int32_t flagIndex;
    };

    std::vector<Item> getItems() override {
        std::vector<Item> items;
        for (Entry& e : entries) items.push_back(itemOf(e));
        return items;
    }
    bool findItem(const char* key, Item* out) override {
        Entry* e = find(key);
        // out may be null when the caller only wants to know whether the key exists.
        if (e && out) *out = itemOf(*e);
        return e != nullptr;
    }
    // The value must equal one of the listed texts exactly. SMOOTH for SmoothMidiCtrls sets
    // current to 2, while an unknown key or value returns false and changes nothing.
    bool setPreferenceValue(const char* key, const char* value, Item* out) override {
        Entry* e = find(key);
        if (!e) return false;
        for (size_t i = 0; i < e->values.size(); ++i) {
            if (e->values[i] != value) continue;
            e->current = int32_t(i);
            if (out) *out = itemOf(*e);
            return true;
        }
        return false;
    }
    bool hasPreferenceValue(char* buffer, size_t capacity, const char* key) override {
        Entry* e = find(key);
        if (!e) return false;
        // Writes key and value as in "Convert Units:off". snprintf cuts the text to the capacity,
        // and the result is true even then.
        std::snprintf(buffer, capacity, "%s:%s", e->key.c_str(), e->values[e->current].c_str());
        return true;
    }
    std::optional<boost::filesystem::path> midiAssignPath(const QV_ProcessDescription& d) override {
        // Always yields a path, ending in the product name. The load and write methods below
        // ignore it, so no such folder is needed.
        return boost::filesystem::path("/nonexistent-assignments") / d.sub;
    }
    // Counting before comparing makes the result true from the first call on. writeMidiAssignMap
    // works the same way.
    bool loadMidiAssignMap(const boost::filesystem::path&, QV_IParameterProvider*) override { return ++loads > 0; }
    bool writeMidiAssignMap(const boost::filesystem::path&, QV_IParameterProvider*) override { return ++writes > 0; }
    void sendUpdateMessage(QV_IInterComPort* port) override {
        if (port) port->post("MidiLearnPane", "MIDI_ASSIGN_MAP_CHANGED", "1");
    }
    void receiveCom(const char* subject, const char* payload, QV_IInterComPort*, QV_IParameterProvider*) override {
        received.push_back(std::string(subject) + "|" + payload);
    }

    // The third field selects the starting value, so the items begin as NO, LIGHT and off. Tests
    // may edit this list directly.
    std::vector<Entry> entries = {
        {"BaseLatencyBuffer16", {"NO", "YES"}, 0, 1},
        {"SmoothMidiCtrls", {"OFF", "LIGHT", "SMOOTH"}, 1, 4},
        {"Convert Units", {"off", "on"}, 0, -1},
    };
    int loads = 0;
    int writes = 0;
    std::vector<std::string> received;

private:
    Entry* find(const char* key) {
        for (Entry& e : entries)
            if (e.key == key) return &e;
        return nullptr;
    }
    static Item itemOf(const Entry& e) { return Item{e.key, e.values[e.current], e.current, e.flagIndex}; }
};

// Records every host callback; like a wrapper's callback it accepts calls from the audio thread too.
struct HostCalls {
    // Static so that it can be passed as a plain function pointer. user must be the HostCalls
    // object itself, since the cast cannot check it.
    static void record(uint32_t code, uint32_t value, void* user) {
        auto* self = static_cast<HostCalls*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->calls.push_back({code, value});
    }
    int count(uint32_t code) const {
        int n = 0;
        for (const HostCall& c : calls) n += c.code == code;
        return n;
    }
    std::mutex lock;
    std::vector<HostCall> calls;
};

// A product with two global modules: "Alpha" (two parameters, one source) and "Beta" with a listed child.
class TestAudioMan : public QV_AudioMan {
public:
    explicit TestAudioMan(uint32_t id, const char* product = "TestSynth", QV_ObjectRegistry* host = nullptr)
        : QV_AudioMan(host, 2, 0) {
        // A longer product name is cut so that the last byte of the field is left alone. The name
        // is in place before the definition is selected.
        std::strncpy(info.sub, product, sizeof info.sub - 1);
        selectPluginDefinition(id);
    }
    void createModules() override {
        // The records in FakeCore name Alpha and Beta as their modules. Renaming either one here
        // would leave its records with the module id -1.
        addModule(new TestModule(this, "Alpha: Alpha", 2, 1));
        auto* beta = new TestModule(this, "Beta: Beta Module", 3);
        auto* gamma = new TestModule(this, "Gamma: Gamma");
        // Set before Gamma is handed to Beta, so the flag is already there when the child is
        // added.
        gamma->flags |= QV_ModuleFlag::k_linksKeptByParent;
        addModule(beta);
        beta->add(gamma);
    }
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        core = new FakeCore(this);
        return core;
    }
    QV_IAudioPreferenceStore* obtainPreferenceStore(bool* created) override {
        *created = true;
        // Each call makes a new store and reports it as created. The manager gets the only
        // pointer, which is why store() fetches it from the instance record.
        return new FakeStore();
    }
    // Only notes the path and reports success, so presets can be requested without a file on disk.
    bool loadPreset(const char* path) override {
        presets.push_back(path);
        return true;
    }
    void onTimerTick(float ms) override { ticks.push_back(ms); }

    FakeStore* store() {
        QV_InstanceRec* record = getInstanceRecord();
        // The cast relies on obtainPreferenceStore() supplying the store in the record. Without a
        // record the result is null.
        return record ? static_cast<FakeStore*>(record->preferences) : nullptr;
    }
    using QV_AudioMan::info;
    using QV_AudioMan::latencyChanged;
    using QV_AudioMan::reportMode;

    FakeCore* core = nullptr;
    std::vector<std::string> presets;
    std::vector<float> ticks;
};
