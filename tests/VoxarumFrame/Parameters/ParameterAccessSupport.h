/*
 * Lets tests run a QV_AudioMan over a parameter core held in plain vectors, where values, sent
 * changes and restored states can be inspected directly. ParamAudioMan adds its two modules in
 * createModules and makes its ParamCore in createParameterCore, where a test's declare function
 * can add parameters. buildParameterTable has to run after both, since it resolves module names
 * and hands out published indexes. Values set singly, by state text or by snapshot all land in the
 * same parameters vector, from which new states and snapshots are written.
 */
#pragma once
// An engaged audio manager over a small parameter core that is also its parameter interface: records with
// value texts, text parameters of the core ("PFile", "PFold", "DFold"), "PAGE", modulation-source names, a
// line-based state text that refuses texts without its header, and compact snapshots.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"

// A ParamID is the position in the parameters vector, and lookups index by it directly, so entries
// must not be removed or reordered.
class ParamCore : public QV_AudioObject, public QV_ParameterCoreAccess {
public:
    // Adding a child module keeps its name beside the fake's own parameter-adding helper.
    using QV_AudioObject::add;
    // A non-empty data buffer is what marks a text parameter; state texts and snapshots skip such
    // entries and carry the numeric values alone.
    struct Parameter {
        QV_ParameterInfo record;
        std::string module;
        std::vector<std::string> texts;
        float value = 0;
        std::vector<char> data;  // text parameters
    };

    explicit ParamCore(QV_AudioMan* audioMan) : QV_AudioObject(audioMan, "PCore: Core"), owner(audioMan) {
        // These calls fix the first ids: the three texts get 0 to 2 and PAGE gets 3, so a
        // parameter added by a declare function starts at 4.
        addText("PFile", 256);
        addText("PFold", 256);
        addText("DFold", 256);
        add("PCore", QV_ParameterInfo::make("PAGE", "Page", QV_ParamStyle::k_integer, 0, 0, 16, 0));
    }

    // Overwrites the id in the record with the next free position and starts the value at the
    // default. The vector may move when it grows, so pointers from getParameterInfo or
    // getValueAddress do not survive a later add.
    int32_t add(const char* module, QV_ParameterInfo record, std::vector<std::string> texts = {}) {
        record.ParamID = int32_t(parameters.size());
        Parameter p{record, module, std::move(texts), record.defaultValue, {}};
        p.record.moduleParamIndex = record.ParamID;
        parameters.push_back(p);
        return record.ParamID;
    }
    int32_t addText(const char* name, int32_t capacity) {
        int32_t id = add("PCore", QV_ParameterInfo::make(name, name, QV_ParamStyle::k_text, 0, 0, float(capacity), 0));
        parameters[id].data.assign(size_t(capacity), 0);
        return id;
    }
    std::string text(const char* name) {
        for (Parameter& p : parameters)
            if (std::strcmp(p.record.shortName, name) == 0) return p.data.data();
        return {};
    }
    void setText(const char* name, const std::string& value) {
        for (Parameter& p : parameters)
            if (std::strcmp(p.record.shortName, name) == 0) {
                // Clearing first keeps the tail of a longer old text from showing behind a shorter
                // new one. At most capacity minus one bytes are copied, 255 of 256, which leaves a
                // closing zero.
                std::fill(p.data.begin(), p.data.end(), 0);
                std::memcpy(p.data.data(), value.data(), std::min(value.size(), p.data.size() - 1));
            }
    }

    // Module.
    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    void* getParameterPointer(int32_t index) override {
        return index >= 0 && index < int32_t(parameters.size()) && !parameters[index].data.empty()
                   ? parameters[index].data.data()
                   : nullptr;
    }

    // Core.
    QV_AudioObject* coreModule() override { return this; }
    void buildParameterTable(QV_ProcessBlock*) override {
        // Starting from an empty list makes a repeated build give the same result. If ids 4 and 6
        // are automatable, they get published indexes 0 and 1, and a published lookup of 1 leads
        // back to id 6. Others get -1, as does the module id when the name is not found.
        automatable.clear();
        for (Parameter& p : parameters) {
            QV_AudioObject* module = owner->findModuleByName(p.module.c_str());
            p.record.moduleID = module ? module->getModuleId() : -1;
            p.record.publishedIndex = -1;
            if (p.record.flags & QV_ParamFlag::k_automatable) {
                p.record.publishedIndex = int32_t(automatable.size());
                automatable.push_back(p.record.ParamID);
            }
        }
    }
    void setProcessBlock(QV_ProcessBlock*) override {}
    void completeSetUp() override {}
    int32_t getParameterCount(bool published) override {
        return published ? int32_t(automatable.size()) : int32_t(parameters.size());
    }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool published) override {
        if (published) index = index >= 0 && index < int32_t(automatable.size()) ? automatable[index] : -1;
        return index >= 0 && index < int32_t(parameters.size()) ? &parameters[index].record : nullptr;
    }
    int32_t getValueTextCount(int32_t index) override { return int32_t(parameters[index].texts.size()); }
    int32_t getValueTextList(int32_t index, const QV_ValueName** list) override {
        std::vector<std::string>& texts = parameters[index].texts;
        // The copies live in a map entry for each parameter, so the returned list stays valid
        // until the same index is asked for again. Entries start zeroed and take at most 31
        // characters, which keeps them terminated. The cast below relies on QV_ValueName having
        // the layout of Name.
        auto& names = nameLists[index];
        names.assign(texts.size(), {});
        for (size_t i = 0; i < texts.size(); ++i) std::strncpy(names[i].text, texts[i].c_str(), 31);
        *list = texts.empty() ? nullptr : reinterpret_cast<const QV_ValueName*>(names.data());
        return int32_t(texts.size());
    }
    const QV_ModSourceName* getModSourceNames(int32_t* count) override {
        *count = int32_t(sources.size());
        return sources.empty() ? nullptr : sources.data();
    }
    float getParameterValue(int32_t index, bool published) override {
        QV_ParameterInfo* record = getParameterInfo(index, published);
        return record ? parameters[record->ParamID].value : 0.0f;
    }
    void setParameterValue(int32_t index, bool, float value) override { parameters[index].value = value; }
    float* getValueAddress(int32_t index) override { return &parameters[index].value; }
    void usePublishedTable(CustomParamTable*) override {}
    void setLoadSwitch(int32_t) override {}
    void clearStartupFlag() override {}
    QV_ParameterCoreAccess* parameterInterface() override { return this; }

    // Interface.
    void setValue(int32_t index, float value, float) override {
        // Logs the change as well as storing it, so a test can see what arrived here and in which
        // order; setParameterValue stores without logging.
        sent.push_back({index, value});
        parameters[index].value = value;
    }
    void setComplex(int32_t index, const void* data, int32_t length) override {
        std::vector<char>& target = parameters[index].data;
        // Length 0 means a full buffer, so the source must then hold as many bytes as the target.
        // That copy can fill the last byte too, which is why it is zeroed afterwards. The index
        // must belong to a text parameter.
        size_t count = length == 0 ? target.size() : std::min(size_t(length), target.size() - 1);
        std::fill(target.begin(), target.end(), 0);
        std::memcpy(target.data(), data, count);
        target.back() = 0;
    }
    const char* writeState(int32_t* outLength, bool, void*) override {
        // The text is kept in a member so that the returned pointer lasts until the next call.
        // PAGE at 0 and one more parameter at 0.5 give "STATE\n0.000000\n0.500000\n", 24
        // characters.
        state = "STATE\n";
        for (Parameter& p : parameters)
            if (p.data.empty()) state += std::to_string(p.value) + "\n";
        *outLength = int32_t(state.size());
        return state.c_str();
    }
    void readState(const char* text, int32_t length, uint8_t) override {
        // Counted and copied before the header check, so a refused text can still be seen by the
        // test.
        ++reads;
        lastRead.assign(text, size_t(length));
        if (std::strncmp(text, "STATE\n", 6) != 0) throw std::runtime_error("not a state text");
        const char* at = text + 6;
        for (Parameter& p : parameters) {
            if (!p.data.empty()) continue;
            char* end = nullptr;
            float value = std::strtof(at, &end);
            // Values are matched by position alone. A text that ends early leaves the remaining
            // parameters as they were.
            if (end == at) break;
            p.value = value;
            at = end + (*end == '\n');
        }
    }
    const uint8_t* getValueSnapshot(int32_t* outLength) override {
        snapshot.clear();
        for (Parameter& p : parameters) {
            if (!p.data.empty()) continue;
            // Each record takes 8 bytes: a size of 4, the id and the float. Two numeric parameters
            // give a reported length of 16, while the four zero bytes added afterwards are not
            // counted; applySnapshot needs them to find the end.
            uint16_t size = 4, id = uint16_t(p.record.ParamID);
            snapshot.insert(snapshot.end(), reinterpret_cast<uint8_t*>(&size), reinterpret_cast<uint8_t*>(&size) + 2);
            snapshot.insert(snapshot.end(), reinterpret_cast<uint8_t*>(&id), reinterpret_cast<uint8_t*>(&id) + 2);
            snapshot.insert(snapshot.end(), reinterpret_cast<uint8_t*>(&p.value),
                            reinterpret_cast<uint8_t*>(&p.value) + 4);
        }
        *outLength = int32_t(snapshot.size());
        snapshot.insert(snapshot.end(), 4, 0);
        return snapshot.data();
    }
    void applySnapshot(const uint8_t* data) override {
        ++snapshotsApplied;
        if (!applySnapshots) return;
        for (;;) {
            uint16_t size, id;
            // Fields are copied out bytewise because the data need not be aligned. Ids are used as
            // they come, so the snapshot must match this core's parameters.
            std::memcpy(&size, data, 2);
            if (size == 0) return;
            std::memcpy(&id, data + 2, 2);
            std::memcpy(&parameters[id].value, data + 4, 4);
            data += 4 + size;
        }
    }

    using QV_AudioObject::getParameterInfo;
    using QV_AudioObject::getParameterValue;

    struct Name {
        char text[32];
    };
    QV_AudioMan* owner;
    std::vector<Parameter> parameters;
    std::vector<int32_t> automatable;
    std::map<int32_t, std::vector<Name>> nameLists;
    std::vector<QV_ModSourceName> sources;
    std::vector<std::pair<int32_t, float>> sent;
    std::string state;
    std::string lastRead;
    std::vector<uint8_t> snapshot;
    int reads = 0;
    // Off: snapshots are only counted (for tests that select programs on another thread).
    bool applySnapshots = true;
    // Atomic so that a test can read the count while another thread applies snapshots.
    std::atomic<int> snapshotsApplied{0};
};

// A product with the global modules "Osc: Oscillator" and "Filt: Filter" (aliases "F" and "VCFiltr").
class ParamAudioMan : public QV_AudioMan {
public:
    using Declare = void (*)(ParamCore&);
    explicit ParamAudioMan(Declare declare = nullptr) : QV_AudioMan(nullptr, 2, 0), declare(declare) {
        std::strncpy(info.sub, "ParamSynth", sizeof info.sub - 1);
        std::strncpy(info.manufacturer, "Tester", sizeof info.manufacturer - 1);
        selectPluginDefinition(QV_fourCC("PrT1"));
    }
    void createModules() override {
        addModule(new TestModule(this, "Osc: Oscillator"));
        auto* filter = new TestModule(this, "Filt: Filter");
        filter->addAlias("F");
        filter->addAlias("VCFiltr");
        addModule(filter);
    }
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        core = new ParamCore(this);
        // Runs once the core's constructor has added its own four parameters, and before the audio
        // manager receives the core.
        if (declare) declare(*core);
        return core;
    }
    QV_IAudioPreferenceStore* obtainPreferenceStore(bool*) override { return nullptr; }
    using QV_AudioMan::info;

    Declare declare;
    ParamCore* core = nullptr;
};

// Declared before the audio manager of a fixture: it starts from empty process-wide records and leaves them so.
struct FreshInstanceRecords {
    FreshInstanceRecords() { QV_InstanceRecs::releaseAll(); }
    // Members are destroyed in reverse order, so being declared first makes this cleanup run after
    // the audio manager is gone.
    ~FreshInstanceRecords() { QV_InstanceRecs::releaseAll(); }
};
