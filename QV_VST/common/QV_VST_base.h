#pragma once
// The VST 2 face of the synthesizer: one product engine per plug-in instance. It turns the host's VST 2 calls
// (parameters, programs, chunks, MIDI, audio, time, speaker layouts, names) into calls on the audio manager,
// and the audio manager's host callback into VST 2 host calls.
//
// Threads: processReplacing and processEvents run on the host's audio thread and allocate, lock, log and wait
// for nothing (the one-time surround notes excepted); everything else runs on the host's main thread.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "Platform/vst2/AudioEffect.h"

class Pindra3_AudioMan;
class QV_VST_Editor;
class QV_VST_View_Interface;
struct QV_ParameterInfo;
struct QV_ValueString;

class QV_VST_base : public AudioEffectX {
public:
    static constexpr int32_t kFullListOffset = 10000;  // host indexes from here address the full list
    static constexpr int32_t kProgramNameSize = 64;
    static constexpr size_t kParameterTextBytes = 32;  // name, label and display texts, zero included
    static constexpr double kSessionRestoreSeconds = 1.5;
    static constexpr int32_t kTimeInfoRequest = 0xAE06;

    QV_VST_base(Vst2::HostCallback host, uint32_t productCode);
    ~QV_VST_base() override;

    // AudioEffect / AudioEffectX
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void process(float** inputs, float** outputs, int32_t frames) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t size, bool isPreset) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool getInputProperties(int32_t index, VstPinProperties* properties) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) override;
    bool getSpeakerArrangement(VstSpeakerArrangement** in, VstSpeakerArrangement** out) override;
    int32_t processEvents(VstEvents* events) override;
    int32_t startProcess() override;
    int32_t stopProcess() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;
    int32_t getPlugCategory() override;
    void inputConnected(int32_t index, bool state) override;
    void outputConnected(int32_t index, bool state) override;

    // Engine to host: the audio manager's callback (code, value).
    virtual void audioManCallback(uint32_t type, uint32_t index);
    virtual void storeProgramName(const char* name);
    // The render work of processReplacing.
    void processReplacing20354(float** inputs, float** outputs, int32_t frames);

    Pindra3_AudioMan* getAudioMan() const { return audioMan; }
    bool getIsSynth() const { return isSynthFlag; }
    const char* getCurrentProgramName() const { return programName; }
    int32_t getKeyMaskParameterId() const { return keyMaskParameterId; }
    // The VST speaker-arrangement type for a channel count (1..18), or user-defined.
    static int32_t speakerArrangementType(int32_t channels);

protected:
    void reportFailure(const char* where) override;
    QV_VST_Editor* getVstEditor() const;
    // The editor's view interface while the editor is open; null otherwise.
    QV_VST_View_Interface* getViewInterface() const;
    double secondsSinceCreation() const;
    int32_t inputBusses() const;
    int32_t outputBusses() const;
    int32_t channelsPerBus() const;
    // The record for a host index (below 10000: automatable list, else the full list), with its full-list id.
    QV_ParameterInfo* hostParameter(int32_t index, int32_t* id) const;
    int32_t hostIndexOf(const QV_ParameterInfo& record) const;
    // The engine's display text of a host parameter's value; false for binary data or an unknown index (`id`
    // stays -1 when the index is unknown).
    bool displayText(int32_t index, int32_t* id, QV_ValueString* shown) const;
    void fillPin(VstPinProperties* properties, const char* label, int32_t digit, int32_t index,
                 const VstSpeakerArrangement* arrangement) const;
    void setUpTransport(int32_t frames);

    char programName[kProgramNameSize] = {};
    VstSpeakerArrangement* plugInput = nullptr;
    VstSpeakerArrangement* plugOutput = nullptr;
    bool speakerArrangementNegotiated = false;
    std::atomic<int32_t> processLevelDirty{0};
    bool isSynthFlag = false;
    std::chrono::steady_clock::time_point creationTime;
    Pindra3_AudioMan* audioMan = nullptr;
    bool headerNameWins = false;  // a chunk's "#pgm=" name outlives the engine's echo of the load
    int32_t keyMaskParameterId = -1;
    uint8_t keyMaskCopy[16] = {};
};
