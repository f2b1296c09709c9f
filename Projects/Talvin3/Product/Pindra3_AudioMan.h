#pragma once
// The product's audio manager: one per plug-in instance. It gives the engine the product's identity, builds
// its fixed module graph and adjusts the parameters after creation. Everything product-specific happens only
// when the selected plug-in definition is the product's own; any other id leaves an empty framework engine.

#include <atomic>
#include <initializer_list>
#include <cstdint>
#include <vector>

#include "Projects/Talvin3/Modulation/QV_CCControlHost.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Voices/QV_MPE_GlobalChannelProcessor.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

class ModExpressionHelper;
class QV_AudioObject;
class QV_VoiceCircuit;
struct QV_ParameterModulatorRegistry;
class Talvin3_MSEG;
class Talvin3_Oscillator;

class Pindra3_AudioMan : public QV_AudioMan, public QV_CCControlHost, public QV_IMPEHost {
public:
    static constexpr uint32_t kProductCode = QV_fourCC("T3PA");
    static constexpr int32_t kMainChannels = 10;
    static constexpr int32_t kVoices = 16;
    static constexpr int32_t kLayerMemories = 5;
    static constexpr uint32_t kVersion = 0x30000;
    static constexpr int32_t kMatrices = 6;
    static constexpr int32_t kParameterModulators = 16;

    explicit Pindra3_AudioMan(uint32_t pluginId);
    ~Pindra3_AudioMan() override;

    void createModules() override;
    void configureParameters() override;
    void onTimerTick(float elapsedMilliseconds) override;
    // Curve preparation of the oscillator and the multi-segment envelope, then the framework's block.
    void render() override;

    // Makes `count` modulation matrices and the parameter modulators, chained in creation order.
    virtual void createModulationModules(int32_t count);

    // Host parameter modulation: routed to the parameter modulators. Audio thread (inside the wrapper's
    // process call), allocation-free.
    void setParameterModulation(int32_t id, int32_t unused, int32_t channel, int32_t key, int32_t sampleOffset,
                                float amount) override;
    // True when a binding or the modulation set changed; the id must already be known to be modulatable.
    bool assignParaMod(QV_ParameterModulatorRegistry* registry, int32_t id, int32_t channel, int32_t key,
                       uint64_t stamp, float amount);

    // QV_CCControlHost: the controller module queues through the instance's own event queue.
    bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override;
    int32_t getControllerNumber(int32_t which) override;

    // QV_IMPEHost
    void requestReset() override;
    void clearExpressionState() override;

    // The built-in default patch (Pindra3_AudioMan_Patch.cpp); the author is a NUL-terminated text or null.
    void resetToDefaultPatch() override;
    void loadInitPatchWithAuthor(void* author) override;

    bool isProduct() const { return productCode == kProductCode; }
    const char* getVersionText() const { return versionText; }
    QV_VoiceCircuit* getVoiceCircuit() const { return voiceCircuit; }
    Talvin3_Oscillator* getOscillator() const { return oscillator; }
    Talvin3_MSEG* getMultiSegmentEnvelope() const { return multiSegmentEnvelope; }

    // Instances alive in the process; nothing in the engine reads it.
    static int32_t liveInstances() { return liveInstanceCount.load(std::memory_order_relaxed); }

private:
    void createMainCircuit();
    void addToVoices(QV_AudioObject* module);
    void addLfo(const char* name);
    // Whether the host may modulate parameter `id`; logs why not.
    bool isHostModulatable(int32_t id);
    void hideAll(const char* module, std::initializer_list<const char*> parameters);
    void hideAllFromMidiLearn(const char* module, std::initializer_list<const char*> parameters);
    void allowMenuSources();
    // An LFO's polarity parameter and modulation source, found by name once the engine is engaged: from then on
    // neither the parameter table nor the sources' numbering change.
    struct PolarityLink {
        int32_t parameterId = -1;
        int32_t sourceNumber = -1;
    };
    // Keeps the matrix's view of one LFO's polarity current; false when the LFO has no polarity parameter.
    bool updatePolarity(PolarityLink& link, const char* module, const char* source);

    // Owned by the module tree; kept for direct calls.
    QV_VoiceCircuit* voiceCircuit = nullptr;
    Talvin3_Oscillator* oscillator = nullptr;
    Talvin3_MSEG* multiSegmentEnvelope = nullptr;
    ModExpressionHelper* expressions = nullptr;

    uint32_t productCode = 0;
    char versionText[64] = {};
    std::vector<QV_AudioObject*> curveModules;
    PolarityLink lfoPolarity[2];

    static std::atomic<int32_t> liveInstanceCount;
};
