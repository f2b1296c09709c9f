#pragma once
// A small VST 2 host for tests, benchmarks and stress runs: it loads a plug-in module (dlopen, then the entry
// point VSTPluginMain) or takes an entry function directly, answers the plug-in's host calls from settings the
// caller controls (interface version, product name, time information, process level, can-do answers), records
// the vendor-specific calls, and drives instances the way a host's main and audio threads do.
//
// Threads: one host object may drive several instances; process and sendMidi are the audio thread's work and
// allocate nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/vst2/VstAbi.h"

class Vst2Host {
public:
    using EntryPoint = AEffect* (*)(Vst2::HostCallback);

    struct Settings {
        int32_t version = Vst2::kVersion;  // audioMasterVersion's answer; 0 makes plug-ins refuse to load
        std::string productName = "Vst2Host";  // empty: the host gives no product string
        bool giveTimeInfo = true;
        int32_t processLevel = Vst2::kProcessLevelRealtime;
        std::vector<std::string> canDo;  // texts audioMasterCanDo answers 1 for
        double sampleRate = 48000;
        int32_t blockSize = 512;
    };
    struct VendorCall {
        int32_t index;
        std::vector<uint8_t> bytes;
    };
    // A call the editor made: automation, edit gestures, window size (opcode, index, value, opt as sent).
    struct EditorCall {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        float opt;
    };

    Vst2Host();
    explicit Vst2Host(Settings settings);
    ~Vst2Host();
    Vst2Host(const Vst2Host&) = delete;
    Vst2Host& operator=(const Vst2Host&) = delete;

    // Loads the module and finds its entry point; false with the reason in `error`.
    bool loadModule(const std::string& path, std::string* error);
    void useEntryPoint(EntryPoint entry) { entryPoint = entry; }

    // Creates an instance through the entry point (null when the plug-in refuses) and, when `start` is set,
    // opens it, sets sample rate and block size and switches it on as a host does before playing.
    AEffect* create(bool start = true);
    // Switches the instance off and closes it (the plug-in deletes itself).
    void destroy(AEffect* effect);

    intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0);
    // Audio thread: queues one channel message for the next process call at the given sample offset.
    void queueMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t delta = 0);
    // Audio thread: hands the queued messages to the plug-in (effProcessEvents) and clears the queue.
    void sendMidi(AEffect* effect);
    // Audio thread: one block through processReplacing.
    void process(AEffect* effect, float** inputs, float** outputs, int32_t frames);

    // Host state: the chunk the plug-in gives (copied) and a chunk handed back.
    std::vector<uint8_t> getChunk(AEffect* effect, bool isPreset);
    intptr_t setChunk(AEffect* effect, const void* data, size_t size, bool isPreset);

    // Editor (main thread): its rectangle (false when the plug-in has none), opening it in a parent window (an
    // X11 window id, 0 for none), the idle call, a key (answers whether the editor used it) and closing.
    bool editorRect(AEffect* effect, ERect* rect);
    bool openEditor(AEffect* effect, uint64_t parentWindow);
    void idleEditor(AEffect* effect);
    bool editorKeyDown(AEffect* effect, int32_t character, uint8_t virtualKey, uint8_t modifiers);
    void closeEditor(AEffect* effect);
    const std::vector<EditorCall>& editorCalls() const { return editorLog; }
    void clearEditorCalls() { editorLog.clear(); }

    Settings& settings() { return config; }
    VstTimeInfo& timeInfo() { return time; }
    const std::vector<VendorCall>& vendorCalls() const { return vendorLog; }
    void clearVendorCalls() { vendorLog.clear(); }
    int32_t canDoQuestions(const std::string& text) const;
    int32_t updateDisplayCalls() const { return displayUpdates; }

private:
    static intptr_t callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    static constexpr int kMaxQueuedEvents = 512;

    Settings config;
    void* module = nullptr;
    EntryPoint entryPoint = nullptr;
    VstTimeInfo time{};
    std::vector<VendorCall> vendorLog;
    std::vector<EditorCall> editorLog;
    std::vector<std::string> canDoAsked;
    int32_t displayUpdates = 0;
    VstMidiEvent queued[kMaxQueuedEvents] = {};
    int32_t queuedCount = 0;
    // VstEvents with room for every queued pointer.
    struct EventList {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[kMaxQueuedEvents];
    } eventList{};
};
