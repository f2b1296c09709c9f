/*
 * Runs a module tree on zeroed process memory without the real engine around it.
 * `TestEngine::engage` takes ownership of a tree, numbers it by broadcasts, lays out one memory
 * block and hands each part to its user. `runChunk` then builds the root record and calls its
 * process function, which reaches the test modules. Those add to the audio channels, fill their
 * modulation sections and count their runs, while the fake audio manager answers parameter
 * requests and records host calls. `engage` must come before any run, because the records point
 * into that memory.
 */
#pragma once
// Small stand-ins for engine tests: an audio manager that keeps parameter values in a table, a module with
// float parameters and sources that records its runs, and an engine that numbers, sizes and carves the
// process memory the way engage does.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_CircuitObject.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

// Also used for routing changes, where `code` holds the index and `value` the new value.
struct HostCall {
    uint32_t code;
    uint32_t value;
};

// Parameters are numbered by (module id, local index) in the order `addParameter` saw them.
class FakeAudioMan : public QV_AudioManServices {
public:
    struct Parameter {
        int32_t moduleId;
        int32_t local;
        QV_ParameterInfo record;
        float value;
    };

    QV_ProcessBlock* getProcessBlock() override { return processBlock; }
    void setParameterValue(int32_t index, bool, float value) override {
        // An index out of range is ignored here, reads as 0 in the getter and gives null from the
        // functions that return pointers.
        if (index >= 0 && index < int32_t(parameters.size())) parameters[index].value = value;
    }
    float getParameterValue(int32_t index, bool) override {
        return index >= 0 && index < int32_t(parameters.size()) ? parameters[index].value : 0.0f;
    }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        return index >= 0 && index < int32_t(parameters.size()) ? &parameters[index].record : nullptr;
    }
    int32_t findParameterIndex(int32_t moduleId, int32_t local) override {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].moduleId == moduleId && parameters[i].local == local) return int32_t(i);
        return -1;
    }
    // The address points into the `parameters` vector, so a later `addParameter` may move the
    // storage and leave it dangling.
    float* getParameterValueAddress(int32_t index) override {
        return index >= 0 && index < int32_t(parameters.size()) ? &parameters[index].value : nullptr;
    }
    void callHost(uint32_t code, uint32_t value) override { hostCalls.push_back({code, value}); }
    // Multiply-with-carry with the project's fixed seeds.
    float getRandomInRange(float minimum, float maximum) override {
        z = 36969 * (z & 65535) + (z >> 16);
        w = 18000 * (w & 65535) + (w >> 16);
        uint32_t bits = (z << 16) + w;
        // The quotient is below 1 as a double, but the largest bit patterns round up to 1.0f, so
        // `maximum` itself can be returned.
        return minimum + (maximum - minimum) * float(double(bits) / 4294967296.0);
    }
    void routingChanged(QV_CircuitObject* circuit, int32_t index, int32_t value) override {
        // The casts wrap negative numbers: a value of -1 is recorded as 4294967295. The circuit is
        // not kept.
        routingChanges.push_back({uint32_t(index), uint32_t(value)});
    }
    bool onRunningAudioThread() override { return audioRunsOnThisThread; }

    int32_t addParameter(int32_t moduleId, int32_t local, const QV_ParameterInfo& record, float value) {
        parameters.push_back({moduleId, local, record, value});
        return int32_t(parameters.size()) - 1;
    }

    QV_ProcessBlock* processBlock = nullptr;
    std::vector<Parameter> parameters;
    std::vector<HostCall> hostCalls;
    std::vector<HostCall> routingChanges;
    bool audioRunsOnThisThread = false;
    uint32_t z = 362436069, w = 521288629;
};

// A module with `parameterCount` float parameters in its block and `sources` modulation outputs. Each run adds
// its first parameter to every sample of its output channels and writes `sourceValue` into its sections.
class TestModule : public QV_AudioObject {
public:
    // With no `parameterSize` given the block holds four bytes per parameter, so three parameters
    // take 12. Inside the initializers the equal names mean the arguments, not the members.
    TestModule(QV_AudioManServices* audioMan, const char* name, int32_t parameterCount = 0, int32_t sources = 0,
               int32_t channels = 1, int32_t stateSize = 16, int32_t parameterSize = 0)
        : QV_AudioObject(audioMan, name), stateSize(stateSize),
          parameterSize(parameterSize ? parameterSize : 4 * parameterCount) {
        setLayout(0, parameterCount, channels, sources, sources);
        for (int32_t i = 0; i < parameterCount; ++i) {
            char shortText[16];
            std::snprintf(shortText, sizeof shortText, "P%d", i);
            records.push_back(QV_ParameterInfo::make(shortText, shortText, QV_ParamStyle::k_float, 0, 0, 10, 1));
        }
    }

    int32_t getStateSize() override { return stateSize; }
    int32_t getParameterSize() override { return parameterSize; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override {
        return index >= 0 && index < int32_t(records.size()) ? &records[index] : nullptr;
    }
    // Null until memory has been assigned, and null for an index outside the layout. The region is
    // addressed in bytes, hence the factor 4.
    void* getParameterPointer(int32_t index) override {
        return parameterRegion && index >= 0 && index < numParameters ? parameterRegion + 4 * index : nullptr;
    }
    // `start` and `length` count steps of 16 samples, and each step is also 4 floats of a
    // modulation section. A start of 2 with length 2 covers samples 32 to 63 and section floats 8
    // to 15.
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* pb) override {
        ++runs;
        // The parameters are read from the record and not from the module's own region, so a test
        // sees the block the caller really passed.
        const float* block = static_cast<const float*>(entry->parameters);
        seenFirstParameter = block && numParameters > 0 ? block[0] : 0.0f;
        for (int32_t c = 0; c < numChannels; ++c) {
            float* out = pb->chunkBuffers + (entry->outputOffset + c) * QV_ProcessBlock::kChunkSamples;
            // Audio is added, so several modules can sum into one channel; the sections below are
            // overwritten instead.
            for (int32_t k = start * 16; k < (start + length) * 16; ++k) out[k] += seenFirstParameter;
        }
        for (int32_t s = 0; s < numModSources; ++s) {
            float* section = pb->modulationBuffer + (firstBufferSection + s) * QV_ProcessBlock::kSectionFloats;
            for (int32_t k = start * 4; k < (start + length) * 4; ++k) section[k] = sourceValue;
        }
    }
    void setSampleRate(QV_ProcessBlock*) override { ++sampleRateCalls; }
    float* parameters() { return reinterpret_cast<float*>(parameterRegion); }

    int32_t stateSize;
    int32_t parameterSize;
    std::vector<QV_ParameterInfo> records;
    int runs = 0;
    int sampleRateCalls = 0;
    float seenFirstParameter = 0.0f;
    float sourceValue = 0.0f;
};

// A processor that adds `amount` to one float parameter of its target, keeping what it must put back.
class AddingProcessor : public QV_ParameterProcessor {
public:
    AddingProcessor(QV_AudioManServices* audioMan, const char* name) : QV_ParameterProcessor(audioMan, name) {
        // The link carries the address of this object, through which `applyLink` is reached, so
        // the processor must stay where it was built.
        link.processor = this;
    }
    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock*) override { return nullptr; }
    // Hangs the link into the target's list for this block. `next` is cleared first because the
    // same link is used again each time, and a returned predecessor is joined to it by hand; null
    // means there is none. Without a target nothing happens.
    void prepareBlock(QV_ProcessBlock* pb) override {
        if (!target) return;
        link.next = nullptr;
        link.previous = target->addModulationLink(&link, pb ? pb->unitCounter : 0);
        if (link.previous) link.previous->next = &link;
    }
    // Remembers the address and the old value before adding: with 2 in the block and an amount of
    // 0.5 the module sees 2.5, and `restore` writes 2 back. There is one saved slot, so each
    // application needs its restore before the next.
    bool applyLink(ModulationLink*, int32_t, int32_t, QV_ProcessBlock*, void* block, int32_t) override {
        float* value = static_cast<float*>(block) + parameterIndex;
        written = value;
        saved = *value;
        *value += amount;
        ++applications;
        return true;
    }
    void restore(QV_AudioObject* module) override {
        if (written && module == target) *written = saved;
        // Forgetting the address makes a second restore leave the block alone, though it is still
        // counted.
        written = nullptr;
        ++restores;
    }
    void bindTo(QV_AudioObject* module, int32_t index) {
        target = module;
        parameterIndex = index;
        module->addUser(true);
    }

    ModulationLink link;
    QV_AudioObject* target = nullptr;
    int32_t parameterIndex = 0;
    float amount = 0.0f;
    float* written = nullptr;
    float saved = 0.0f;
    int applications = 0;
    int restores = 0;
};

// Numbers, sizes and carves one instance's memory around a module tree, as engage does.
class TestEngine {
public:
    static constexpr int32_t kOutputs = 2;

    explicit TestEngine(int32_t channels = 2, int32_t outputs = kOutputs)
        : host(256), channelCount(channels), outputCount(outputs) {}
    ~TestEngine() {
        // The tree goes first, while the registry and the memory its modules point into still
        // exist.
        delete root;
        std::free(memory);
    }

    // Takes the tree, numbers it and assigns its memory.
    void engage(QV_AudioObject* tree, int32_t bufferSections = 0) {
        root = tree;
        // The registry must be in place before the broadcasts below, which reach the modules
        // through it.
        root->setRegistry(&host);
        // Each counter travels through the tree by address and comes back as the total. Sections
        // and sources start at 1, so index 0 of both belongs to no module.
        int32_t modules = 0, sections = 1, sources = 1, circuits = 0;
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberModules, 0, &modules);
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberBufferSections, 0, &sections);
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberModSources, 0, &sources);
        host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberCircuits, 0, &circuits);
        // A caller can ask for more sections than the tree needs, but a smaller request has no
        // effect.
        if (bufferSections > sections) sections = bufferSections;

        int64_t parameterBytes = QV_AudioObject::parameterSizeOfSubtree(root);
        int64_t stateBytes = QV_AudioObject::stateSizeOfSubtree(root);
        size_t modulationFloats = size_t(sections) * QV_ProcessBlock::kSectionFloats;
        size_t holdFloats = size_t(outputCount) * QV_ProcessBlock::kHoldBufferFloats;
        size_t chunkFloats = size_t(outputCount + channelCount) * QV_ProcessBlock::kChunkSamples;
        // Scratch space is sized for the larger of the two counts, so it serves outputs and
        // channels alike.
        size_t scratchFloats = size_t(outputCount > channelCount ? outputCount : channelCount) *
                               QV_ProcessBlock::kFadeScratchFloats;
        // The 64 spare bytes cover the gap of up to 15 bytes that appears when the parameter area
        // is aligned below.
        size_t bytes = sizeof(QV_ProcessBlock) + 4 * (modulationFloats + holdFloats + chunkFloats + scratchFloats) +
                       size_t(parameterBytes + stateBytes) + 64;
        // `aligned_alloc` wants a size that is a multiple of the alignment, so 100 bytes become
        // 112.
        memory = static_cast<uint8_t*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15)));
        std::memset(memory, 0, bytes);
        pb = new (memory) QV_ProcessBlock();
        // Clears whatever the constructor set, so every field not assigned below starts as zero.
        std::memset(static_cast<void*>(pb), 0, sizeof *pb);
        auto* floats = reinterpret_cast<float*>(memory + sizeof(QV_ProcessBlock));
        // The floats follow the process block in the order modulation, hold, chunk and scratch;
        // after them come the parameters and then the state.
        pb->modulationBuffer = floats;
        holdBuffers = floats + modulationFloats;
        pb->chunkBuffers = holdBuffers + holdFloats;
        pb->fadeScratch = pb->chunkBuffers + chunkFloats;
        pb->sectionCount = sections;
        pb->sourceCount = sources;
        pb->channelCount = channelCount;
        pb->sampleRate = 48000.0f;
        pb->samplePeriod = 1.0f / 48000.0f;
        pb->smoothingMode = 2;
        // Set before memory is assigned, so `getProcessBlock` already answers while the modules
        // receive their regions.
        audioMan.processBlock = pb;
        auto* area = reinterpret_cast<uint8_t*>(
            (reinterpret_cast<uintptr_t>(pb->fadeScratch + scratchFloats) + 15) & ~uintptr_t(15));
        uint8_t* parameterCursor = area;
        // State begins right behind all parameter bytes; both cursors are passed by address so
        // they can move on through the tree.
        uint8_t* stateCursor = area + parameterBytes;
        root->assignMemory(&stateCursor, &parameterCursor, pb);
    }

    // A record for the root circuit as the renders build one every block.
    CircuitModule& rootRecord() {
        // One record is refilled on each call, so a reference obtained earlier shows the new
        // contents too.
        ownRecord.module = root;
        ownRecord.parameters = root->getParameterBlock();
        ownRecord.instanceState = root->getStateForCopy(0);
        ownRecord.processFunction = root->getProcessFunction(pb);
        return ownRecord;
    }

    void runChunk(int32_t start = 0, int32_t length = 4) {
        CircuitModule& record = rootRecord();
        // Start and length are passed by address, and the counter then advances by the value
        // `length` has after the call.
        record.processFunction(&start, &length, &record, pb);
        // Switch changes read the counter from other threads.
        std::atomic_ref<int64_t>(pb->unitCounter).fetch_add(length, std::memory_order_relaxed);
    }

    float* channel(int32_t index) { return pb->chunkBuffers + index * QV_ProcessBlock::kChunkSamples; }

    QV_ObjectRegistry host;
    FakeAudioMan audioMan;
    QV_AudioObject* root = nullptr;
    QV_ProcessBlock* pb = nullptr;
    CircuitModule ownRecord;
    int32_t channelCount;
    int32_t outputCount;
    float* holdBuffers = nullptr;  // kHoldBufferFloats per output, for the renders
    uint8_t* memory = nullptr;
};
