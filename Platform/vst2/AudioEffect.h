#pragma once
// Plug-in base classes over the VST 2 interface: AudioEffect owns the AEffect record the host holds and turns
// the host's dispatcher opcodes and procedure calls into virtual operations; AudioEffectX adds the operations
// and host-callback helpers of interface version 2.4. A plug-in derives from AudioEffectX and overrides what it
// supports; everything else answers the neutral value.
//
// Threads: processReplacing, process and processEvents arrive on the host's audio thread, everything else on
// its main thread. No call lets an exception reach the host: a throwing operation answers 0 (process calls
// leave silence) and reports through reportFailure.

#include <cstdint>

#include "Platform/vst2/AEffEditor.h"
#include "Platform/vst2/VstAbi.h"

class AudioEffect {
public:
    AudioEffect(Vst2::HostCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    // Every opcode the host sends; overrides handle their own opcodes and pass the rest here.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    // Life cycle (main thread).
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t frames) { blockSize = frames; }
    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }

    // Audio (audio thread).
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) {}
    virtual void process(float** inputs, float** outputs, int32_t frames) {}

    // Parameters: values are normalised to 0..1.
    virtual void setParameter(int32_t index, float value) {}
    virtual float getParameter(int32_t index) { return 0; }
    // The host's buffers hold kMaxParamStrLen bytes by the interface; hosts give more in practice.
    virtual void getParameterLabel(int32_t index, char* text) { text[0] = 0; }
    virtual void getParameterDisplay(int32_t index, char* text) { text[0] = 0; }
    virtual void getParameterName(int32_t index, char* text) { text[0] = 0; }

    // Programs and state.
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgramName(char* name) {}
    virtual void getProgramName(char* name) { name[0] = 0; }
    // The data stays the plug-in's; answers its size in bytes.
    virtual int32_t getChunk(void** data, bool isPreset) { return 0; }
    virtual int32_t setChunk(void* data, int32_t size, bool isPreset) { return 0; }

    // Editor: owned by the effect once set; the has-editor flag tells hosts whether there is one.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    // Set-up helpers for the constructor.
    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t count) { cEffect.numInputs = count; }
    void setNumOutputs(int32_t count) { cEffect.numOutputs = count; }
    void setNumParams(int32_t count) { cEffect.numParams = count; }
    void canProcessReplacing(bool state) { setFlag(Vst2::effFlagsCanReplacing, state); }
    void programsAreChunks(bool state) { setFlag(Vst2::effFlagsProgramChunks, state); }
    void setInitialDelay(int32_t samples) { cEffect.initialDelay = samples; }

    // The host's interface version (0 when it does not answer).
    int32_t getMasterVersion();
    Vst2::HostCallback getHostCallback() const { return audioMaster; }
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0);
    // Tells the host that the user changed a parameter (host index, normalised value) so that it can record
    // automation. The caller has given the value to its engine already: nothing is set here.
    void setParameterAutomated(int32_t index, float value);

protected:
    // Called once per failed host call with the entry's name; overrides log it. Never on the audio thread's
    // fast path: only after an exception.
    virtual void reportFailure(const char* where) {}
    void setFlag(int32_t flag, bool state) { cEffect.flags = state ? cEffect.flags | flag : cEffect.flags & ~flag; }

    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram = 0;
    AEffEditor* editor = nullptr;
    Vst2::HostCallback audioMaster;
    AEffect cEffect;

private:
    friend struct AudioEffectEntries;
};

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Events (audio thread); answers 1 when handled.
    virtual int32_t processEvents(VstEvents* events) { return 0; }

    virtual bool canParameterBeAutomated(int32_t index) { return true; }
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text) { return false; }
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties) { return false; }
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties) { return false; }
    virtual int32_t getPlugCategory() { return Vst2::kPlugCategUnknown; }
    // `in` and `out` are the host's; overrides copy what they keep.
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) { return false; }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** in, VstSpeakerArrangement** out) {
        *in = nullptr;
        *out = nullptr;
        return false;
    }
    virtual bool setBypass(bool on) { return false; }
    // The host's buffers: kMaxEffectNameLen, kMaxVendorStrLen, kMaxProductStrLen bytes.
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) { return 0; }
    // 1 yes, -1 no, 0 do not know.
    virtual int32_t canDo(char* text) { return 0; }
    virtual int32_t getTailSize() { return 0; }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    virtual void inputConnected(int32_t index, bool state) {}
    virtual void outputConnected(int32_t index, bool state) {}

    // Set-up helpers.
    void isSynth(bool state) { setFlag(Vst2::effFlagsIsSynth, state); }
    void noTail(bool state) { setFlag(Vst2::effFlagsNoSoundInStop, state); }
    // (Re)allocates an arrangement with room for `channels` speakers, type user-defined; false on no memory.
    bool allocateArrangement(VstSpeakerArrangement** arrangement, int32_t channels);
    void deallocateArrangement(VstSpeakerArrangement** arrangement);
    // Copies type, channel count and speakers of `from` into a fresh arrangement.
    bool matchArrangement(VstSpeakerArrangement** to, const VstSpeakerArrangement* from);

    // Host-callback helpers.
    VstTimeInfo* getTimeInfo(int32_t filter);
    int32_t getCurrentProcessLevel();
    // Writes the host's product name into `text` (at least kMaxProductStrLen bytes); false when it gives none.
    bool getHostProductString(char* text);
    int32_t canHostDo(const char* text);
    bool updateDisplay();
    bool ioChanged();
    // The user starts or ends an edit of a parameter (host index): hosts group the automation in between.
    bool beginEdit(int32_t index);
    bool endEdit(int32_t index);
    // Asks the host to resize the editor's window (pixels).
    bool sizeWindow(int32_t width, int32_t height);
};
