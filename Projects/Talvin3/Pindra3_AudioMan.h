#pragma once
// The product's audio manager: one per plug-in instance. It gives the engine the product's identity, builds
// its fixed module graph and adjusts the parameters after creation. Everything product-specific happens only
// when the selected plug-in definition is the product's own; any other id leaves an empty framework engine.

#include <atomic>
#include <initializer_list>
#include <cstdint>
#include <vector>

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_PluginDefinition.h"

class QV_AudioObject;
class QV_VoiceCircuit;
class Talvin3_MSEG;
class Talvin3_Oscillator;

class Pindra3_AudioMan : public QV_AudioMan {
public:
    static constexpr uint32_t kProductCode = QV_fourCC("T3PA");
    static constexpr int32_t kMainChannels = 10;
    static constexpr int32_t kVoices = 16;
    static constexpr int32_t kLayerMemories = 5;
    static constexpr uint32_t kVersion = 0x30000;

    explicit Pindra3_AudioMan(uint32_t pluginId);
    ~Pindra3_AudioMan() override;

    void createModules() override;
    void configureParameters() override;
    void onTimerTick(float elapsedMilliseconds) override;
    // The built-in default patch (Pindra3_AudioMan_Patch.cpp); the author is a NUL-terminated text or null.
    void resetToDefaultPatch() override;
    void loadInitPatchWithAuthor(void* author) override;

    bool isProduct() const { return productCode == kProductCode; }
    const char* getVersionText() const { return versionText; }
    QV_VoiceCircuit* getVoiceCircuit() const { return voiceCircuit; }
    Talvin3_Oscillator* getOscillator() const { return oscillator; }

    // Instances alive in the process; nothing in the engine reads it.
    static int32_t liveInstances() { return liveInstanceCount.load(std::memory_order_relaxed); }

private:
    void createMainCircuit();
    void addToVoices(QV_AudioObject* module);
    void hideAll(const char* module, std::initializer_list<const char*> parameters);
    void hideAllFromMidiLearn(const char* module, std::initializer_list<const char*> parameters);
    void allowMenuSources();
    // Keeps the matrix's view of one LFO's polarity current; false when the LFO has no polarity parameter.
    bool updatePolarity(const char* module, const char* source);

    // Owned by the module tree; kept for direct calls.
    QV_VoiceCircuit* voiceCircuit = nullptr;
    Talvin3_Oscillator* oscillator = nullptr;
    Talvin3_MSEG* multiSegmentEnvelope = nullptr;

    uint32_t productCode = 0;
    char versionText[64] = {};
    std::vector<QV_AudioObject*> curveModules;

    static std::atomic<int32_t> liveInstanceCount;
};
