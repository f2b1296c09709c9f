/*
 * Drives VST 2 plug-in instances and answers the calls they make back to the host. An entry point
 * must be set, by loadModule or useEntryPoint, before create can build an instance. Calls to the
 * plug-in go through its dispatcher or processReplacing; its own calls arrive at the static
 * callback, which finds the host object and passes them to answer. Settings, time information,
 * logs and the MIDI queue belong to the host object, so its instances share them. For each block,
 * queueMidi comes first, then sendMidi, then process.
 */
#include "Vst2Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The host object that answers for an instance still inside its entry point (its AEffect does not exist yet).
thread_local Vst2Host* creatingHost = nullptr;
}  // namespace

Vst2Host::Vst2Host() : Vst2Host(Settings{}) {}

Vst2Host::Vst2Host(Settings settings) : config(std::move(settings)) {
    // Copied once here: a later change through settings() does not reach the time information.
    time.sampleRate = config.sampleRate;
    time.tempo = 120;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    // kTransportPlaying is left out, so process keeps the position still until the caller sets
    // that flag through timeInfo().
    time.flags = Vst2::kTempoValid | Vst2::kPpqPosValid | Vst2::kTimeSigValid | Vst2::kBarsValid;
}

Vst2Host::~Vst2Host() {
    // Closing can unmap the plug-in's code, so its instances must be destroyed before the host
    // object goes.
    if (module) dlclose(module);
}

bool Vst2Host::loadModule(const std::string& path, std::string* error) {
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a run;
    // RTLD_LOCAL keeps the module's symbols from serving modules loaded later.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) *error = dlerror();
        return false;
    }
    entryPoint = reinterpret_cast<EntryPoint>(dlsym(module, "VSTPluginMain"));
    // Modules built with older kits export the entry point only under its first name, as hosts know.
    if (!entryPoint) entryPoint = reinterpret_cast<EntryPoint>(dlsym(module, "main"));
    if (!entryPoint) {
        if (error) *error = "no VSTPluginMain in " + path;
        return false;
    }
    return true;
}

AEffect* Vst2Host::create(bool start) {
    if (!entryPoint) return nullptr;
    creatingHost = this;
    AEffect* effect = entryPoint(&Vst2Host::callback);
    creatingHost = nullptr;
    if (!effect) return nullptr;
    // Must come before the first dispatch: creatingHost is already null again, so from here on
    // callback finds this object only through user.
    effect->user = this;
    if (start) {
        dispatch(effect, Vst2::effOpen);
        dispatch(effect, Vst2::effSetSampleRate, 0, 0, nullptr, float(config.sampleRate));
        dispatch(effect, Vst2::effSetBlockSize, 0, config.blockSize);
        dispatch(effect, Vst2::effMainsChanged, 0, 1);
        dispatch(effect, Vst2::effStartProcess);
    }
    return effect;
}

void Vst2Host::destroy(AEffect* effect) {
    if (!effect) return;
    // Undoes the start sequence in reverse; the effect pointer must not be used after effClose.
    dispatch(effect, Vst2::effStopProcess);
    dispatch(effect, Vst2::effMainsChanged, 0, 0);
    dispatch(effect, Vst2::effClose);
}

intptr_t Vst2Host::dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Vst2Host::queueMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t delta) {
    // With 512 messages waiting, a further one is dropped without notice, which keeps the audio
    // thread free of allocation.
    if (queuedCount == kMaxQueuedEvents) return;
    VstMidiEvent& event = queued[queuedCount];
    event = VstMidiEvent{};
    event.type = Vst2::kMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = delta;
    event.midiData[0] = char(status);
    event.midiData[1] = char(data1);
    event.midiData[2] = char(data2);
    // The list holds pointers into the fixed queued array, so they stay valid until the slot is
    // reused after sendMidi resets the count.
    eventList.events[queuedCount] = reinterpret_cast<VstEvent*>(&event);
    ++queuedCount;
}

void Vst2Host::sendMidi(AEffect* effect) {
    if (queuedCount == 0) return;
    eventList.numEvents = queuedCount;
    dispatch(effect, Vst2::effProcessEvents, 0, 0, &eventList);
    queuedCount = 0;
}

void Vst2Host::process(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
    if (time.flags & Vst2::kTransportPlaying) {
        time.samplePos += frames;
        // Advanced after the block, so during processing the plug-in sees the position of the
        // block's first sample. At 48000 Hz and tempo 120, 512 frames add 512 / 48000 * 120 / 60,
        // about 0.0213 quarter notes.
        time.ppqPos += frames / config.sampleRate * time.tempo / 60.0;
    }
}

std::vector<uint8_t> Vst2Host::getChunk(AEffect* effect, bool isPreset) {
    void* data = nullptr;
    const intptr_t size = dispatch(effect, Vst2::effGetChunk, isPreset ? 1 : 0, 0, &data);
    // The plug-in keeps ownership of its buffer, so the bytes are copied out; no data or a size of
    // zero or less gives an empty vector.
    if (!data || size <= 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

intptr_t Vst2Host::setChunk(AEffect* effect, const void* data, size_t size, bool isPreset) {
    return dispatch(effect, Vst2::effSetChunk, isPreset ? 1 : 0, intptr_t(size), const_cast<void*>(data));
}

bool Vst2Host::editorRect(AEffect* effect, ERect* rect) {
    ERect* given = nullptr;
    if (dispatch(effect, Vst2::effEditGetRect, 0, 0, &given) == 0 || !given) return false;
    if (rect) *rect = *given;
    return true;
}

bool Vst2Host::openEditor(AEffect* effect, uint64_t parentWindow) {
    // X11 hosts pass the window id itself as the pointer.
    return dispatch(effect, Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parentWindow))) != 0;
}

void Vst2Host::idleEditor(AEffect* effect) { dispatch(effect, Vst2::effEditIdle); }

bool Vst2Host::editorKeyDown(AEffect* effect, int32_t character, uint8_t virtualKey, uint8_t modifiers) {
    return dispatch(effect, Vst2::effEditKeyDown, character, virtualKey, nullptr, float(modifiers)) != 0;
}

void Vst2Host::closeEditor(AEffect* effect) { dispatch(effect, Vst2::effEditClose); }

int32_t Vst2Host::canDoQuestions(const std::string& text) const {
    return int32_t(std::count(canDoAsked.begin(), canDoAsked.end(), text));
}

intptr_t Vst2Host::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // While the entry point runs, user is not yet set, so the thread's creatingHost stands in;
    // being per thread, it keeps creations on different threads apart.
    Vst2Host* host = effect && effect->user ? static_cast<Vst2Host*>(effect->user) : creatingHost;
    if (!host) return opcode == Vst2::audioMasterVersion ? Vst2::kVersion : 0;
    return host->answer(effect, opcode, index, value, ptr, opt);
}

intptr_t Vst2Host::answer(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case Vst2::audioMasterVersion: return config.version;
        // Hands out the address of the member itself, so the plug-in reads live values and the
        // host object must outlive that use.
        case Vst2::audioMasterGetTime: return config.giveTimeInfo ? reinterpret_cast<intptr_t>(&time) : 0;
        case Vst2::audioMasterGetCurrentProcessLevel: return config.processLevel;
        case Vst2::audioMasterGetSampleRate: return intptr_t(config.sampleRate);
        case Vst2::audioMasterGetBlockSize: return config.blockSize;
        case Vst2::audioMasterGetProductString:
            if (config.productName.empty() || !ptr) return 0;
            // Cuts a long name so that it fits kMaxProductStrLen bytes with its terminating zero.
            std::snprintf(static_cast<char*>(ptr), Vst2::kMaxProductStrLen, "%s", config.productName.c_str());
            return 1;
        case Vst2::audioMasterCanDo: {
            if (!ptr) return 0;
            std::string text(static_cast<const char*>(ptr));
            // Recorded before the lookup, so canDoQuestions also counts texts that are answered
            // with 0.
            canDoAsked.push_back(text);
            return std::find(config.canDo.begin(), config.canDo.end(), text) != config.canDo.end() ? 1 : 0;
        }
        case Vst2::audioMasterVendorSpecific: {
            const auto* bytes = static_cast<const uint8_t*>(ptr);
            // A null pointer or a size of zero or less is still logged, with empty bytes.
            vendorLog.push_back({index, bytes && value > 0 ? std::vector<uint8_t>(bytes, bytes + value)
                                                            : std::vector<uint8_t>{}});
            return 1;
        }
        case Vst2::audioMasterUpdateDisplay: ++displayUpdates; return 1;
        case Vst2::audioMasterAutomate:
        case Vst2::audioMasterBeginEdit:
        case Vst2::audioMasterEndEdit:
        // Only recorded: a size request gets 1, but no window is resized here.
        case Vst2::audioMasterSizeWindow: editorLog.push_back({opcode, index, value, opt}); return 1;
        case Vst2::audioMasterIOChanged: return 1;
        default: return 0;
    }
}
