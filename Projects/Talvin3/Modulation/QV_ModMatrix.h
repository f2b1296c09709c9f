#pragma once
// The modulation matrix: one source (with an optional via source scaling it) routed to up to four target
// parameters, each with its own depth, curve, quantisation, rectification, sample-and-hold and slew. It never
// runs as a module; circuits reach it through its modulation links, once per chunk and voice of a target.

#include <cstdint>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"

class QV_ModMatrix : public QV_ParameterProcessor {
public:
    static constexpr int kVoiceSlots = 16;
    static constexpr int kKinds = 7;  // Dest, Depth, Curve, Qntze, Rect, SH, Slew
    static constexpr int kOvertones = 1000;

    // Indices into the 32 values of the parameter block.
    enum Value : int32_t {
        k_active = 0,
        k_source = 1,
        k_via = 2,
        k_viaDepth = 3,
        k_dest = 4,
        k_depth = 8,
        k_curve = 12,
        k_quantise = 16,
        k_rectify = 20,
        k_sampleHold = 24,
        k_slew = 28,
    };

    QV_ModMatrix(QV_AudioManServices* audioMan, const char* name, QV_ParameterProcessor* previous, int32_t entries);

    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t index) override;
    void prepareBlock(QV_ProcessBlock* processBlock) override;
    int32_t getEntryCount() override { return entryCount; }
    float computeEntry(QV_AudioObject* module, int32_t voiceSlot, int32_t entry, int32_t valueIndex,
                       QV_ProcessBlock* processBlock, float* targetValue, const void* ownValues) override;
    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                          QV_ProcessBlock* processBlock) override;
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override;

    // The value of the block that parameter `index` lives in, -1 for no parameter.
    int32_t valueOfParameter(int32_t index) const;
    // The one-pole coefficient slew setting `setting` (1-3) uses at the current rate.
    float slewCoefficient(int32_t setting) const { return slewTable[setting - 1].c; }
    static float overtone(int32_t index) { return overtones[index]; }

private:
    struct SlewItem {
        float c;
        float a;
    };
    struct Detector {
        float high;
        float low;
        uint8_t rising;
        uint8_t gate;
        uint8_t falling;
        uint8_t triggeredOnce;
    };

    float sourceValue(int32_t source, int32_t valueIndex, const QV_ProcessBlock* processBlock) const;
    bool isBipolar(int32_t source, const QV_ProcessBlock* processBlock) const;
    void setResetFlags(int32_t voice);
    static float quantise(float out, float m, int32_t q, float current, const QV_ParameterInfo* record, bool clamp);
    // The parts of one entry's value, in the order computeEntry applies them.
    bool sampleHoldTriggered(int32_t holdSource, int32_t entry, int32_t voice, int32_t valueIndex,
                             const QV_ProcessBlock* processBlock);
    float entryInput(const int32_t* ownInts, const float* ownFloats, bool sampleHold, bool triggered, int32_t entry,
                     int32_t voice, int32_t valueIndex, const QV_ProcessBlock* processBlock);
    static float shape(float x, int32_t curve, int32_t rectify);
    float slew(float out, int32_t setting, int32_t entry, int32_t voice);
    static void buildTables();

    uint8_t resetFlags[kMaxEntries][kVoiceSlots] = {};
    float heldValues[kMaxEntries][kVoiceSlots] = {};
    float slewStates[kMaxEntries][kVoiceSlots] = {};
    float slewCoefficients[kMaxEntries][kVoiceSlots] = {};
    Detector detectors[kMaxEntries][kVoiceSlots] = {};
    float randomValues[kMaxEntries][kVoiceSlots] = {};
    SlewItem slewTable[5] = {};
    float slewRate = 0.0f;
    uint8_t staticSource = 0;
    uint8_t randomSource = 0;
    uint64_t randomState = 0;
    float randomScale = 0.0f;
    int32_t entryCount = 0;
    QV_ParameterInfo scratch;

    static float overtones[kOvertones];
};
