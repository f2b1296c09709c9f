#pragma once
// A target module with configurable parameter records, an audio manager that finds modules by index and names
// sources, and the circuit's apply-and-restore walk, so processors can be driven without a whole engine.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"

class ModulationAudioMan : public FakeAudioMan {
public:
    QV_AudioObject* getModule(int32_t index) override {
        for (QV_AudioObject* module : modules)
            if (module->moduleId == index) return module;
        return nullptr;
    }
    const char* getModSourceName(int32_t index) override {
        return index >= 0 && index < int32_t(sourceNames.size()) ? sourceNames[index].c_str() : nullptr;
    }
    std::vector<QV_AudioObject*> modules;
    std::vector<std::string> sourceNames;
};

// A module whose float parameters have the given ranges; its block is a plain array.
struct TargetModule {
    TargetModule(ModulationAudioMan& am, int32_t id, std::vector<std::pair<float, float>> ranges,
                 uint32_t flags = QV_ParamFlag::k_assignable)
        : module(&am, "TGT1: Target", int32_t(ranges.size())) {
        module.moduleId = id;
        module.parameterRegion = reinterpret_cast<uint8_t*>(block);
        am.modules.push_back(&module);
        for (size_t i = 0; i < ranges.size(); ++i) {
            QV_ParameterInfo& record = module.records[i];
            record.minValue = ranges[i].first;
            record.maxValue = ranges[i].second;
            record.flags = flags;
            record.moduleID = id;
            record.moduleParamIndex = int32_t(i);
            ids.push_back(am.addParameter(id, int32_t(i), record, 0.0f));
            am.parameters.back().record.ParamID = ids.back();
        }
    }
    float& value(int32_t i) { return block[i]; }

    TestModule module;
    alignas(16) float block[16] = {};
    std::vector<int32_t> ids;
};

// Walks the module's links as a circuit does and returns the processor to restore from.
inline QV_ParameterProcessor* applyLinks(QV_AudioObject* module, void* block, QV_ProcessBlock* pb, int32_t voice,
                                         int32_t valueIndex = 0) {
    ModulationLink* last = module->getRestoreList();
    for (ModulationLink* link = module->getFirstModulationLink(); link; link = link->next) {
        link->processor->applyLink(link, voice, valueIndex, pb, block, 0);
        if (link == last) break;
    }
    return last ? last->processor : nullptr;
}

inline void restoreFrom(QV_ParameterProcessor* processor, QV_AudioObject* module) {
    for (; processor; processor = processor->previousProcessor) processor->restore(module);
}

inline std::unique_ptr<QV_ProcessBlock> makeProcessBlock(float sampleRate = 48000.0f) {
    auto pb = std::make_unique<QV_ProcessBlock>();
    std::memset(static_cast<void*>(pb.get()), 0, sizeof(QV_ProcessBlock));
    pb->sampleRate = sampleRate;
    return pb;
}
