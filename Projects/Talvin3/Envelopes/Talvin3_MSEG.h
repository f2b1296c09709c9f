#pragma once
// The multi-segment envelope: a per-voice modulation source that walks a drawn curve (or a morph between the
// drawn curves) in musical or absolute time, loops while the note is held and releases by its release mode.
// The walk itself lives in Talvin3_MSEGRenderer; this module finds the curve, the sources and the sections.

#include <atomic>
#include <cstdint>

#include "ObjectLibrary/Modulators/QV_ModuleDescriptor.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEGTypes.h"
#include "Projects/Talvin3/Modulation/Talvin3_ModSourceLookup.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class Talvin3_MSEG_Geometry;

class Talvin3_MSEG : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x1040020;
    static constexpr int32_t kParameterCount = 20;
    static constexpr uint32_t kSourceCode = 0x490002;
    static constexpr int32_t kPlotBytes = 8584;
    static constexpr int32_t kPlotValues = 2048;
    static constexpr int32_t kPlotValuesOffset = 384;
    static constexpr int32_t kDescriptorIndex = 12;
    static constexpr int32_t kPlotIndex = 14;

    Talvin3_MSEG(QV_AudioManServices* audioMan, const char* name, int32_t moduleNumber);
    ~Talvin3_MSEG() override;

    // The voice circuit arms which gate reaches the shared envelope of "Single" mode.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int32_t getStateSize() override { return int32_t(sizeof(Talvin3_MSEGVoice)); }
    int32_t getParameterSize() override { return int32_t(sizeof(Talvin3_MSEGParameters)); }
    void reset() override;
    // Its one child, the geometry, is fixed at construction: the test runs per voice and chunk, so it asks the
    // geometry directly instead of the generic tree walk with its type tests.
    bool decideInUse() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    // The attack, loop and release rates read as how many times faster than the curve's own time they run.
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    void* getParameterPointer(int32_t index) override;
    // The plot of the current curve for the editor (index 14); advisory, read without a lock.
    void* getParameterData(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    bool restsForCall(CircuitModule* record, QV_ProcessBlock* processBlock) override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override;
    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                          QV_ProcessBlock* processBlock) override;

    // Brings the morph up to date with the geometry, once per host block; returns the geometry's changed flag.
    virtual bool updateCurves();

    static void process(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);
    static void renderUsed(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);

    Talvin3_MSEGVoice* voiceState(int32_t voice);
    Talvin3_MSEGParameters* parameters() { return reinterpret_cast<Talvin3_MSEGParameters*>(parameterRegion); }
    Talvin3_MSEG_Geometry* geometryModule() { return geometry; }
    const uint8_t* plotRecord() const { return plot; }
    // The curve most recently rendered for the current voice, as the editor reads it.
    void readDisplayCurve(UnoSpline::Array& out) const;

    std::atomic<int32_t> triggerArm{0};
    Talvin3_MSEG_Geometry* geometry = nullptr;
    QV_UnorderedSpline_CurveMorph<8> morph;
    // The curve set's change count at the last pairing of the morph (audio thread).
    uint32_t pairedRevision = 0;
    bool morphPaired = false;
    float meterValue = 1.0f;
    int32_t triggerSource = 0;
    int32_t velocitySource = 0;
    int32_t gateSource = 0;
    Talvin3_MSEGVoice sharedState;
    float sharedOutput[16] = {};
    uint64_t sharedCounter = 0;
    int32_t moduleNumber = 0;
    QV_ModuleDescriptor descriptor;
    int32_t waveUpdate = 0;

    static Talvin3_ModSourceFinder sourceFinder;

private:
    void publishDisplayCurve(const UnoSpline::Array& curve);
    void refreshPlot();

    uint8_t* plot = nullptr;
    // The editor reads the display curve while voices write it: two copies and a version hand-over.
    UnoSpline::Array* display = nullptr;
    std::atomic<uint32_t> displayVersion{0};
    UnoSpline::Array* plotCurve = nullptr;  // editor-thread scratch for the plot
    int64_t lastDiagnosticUnit = -1;
};
