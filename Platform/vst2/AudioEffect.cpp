/*
 * Connects the host's C procedures and opcodes with the virtual methods of a plug-in object. The
 * host calls the procedures stored in the AEffect record; each recovers the object from that
 * record and calls the matching method inside a try block. In an AudioEffectX, opcodes its own
 * dispatcher does not handle go on to AudioEffect::dispatcher. In the other direction the helpers
 * go through callHost, which passes the same record. The record is a member of the object, so both
 * end together on effClose.
 */
#include "Platform/vst2/AudioEffect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The procedures the AEffect record carries: each finds its object and keeps exceptions inside the plug-in.
struct AudioEffectEntries {
    // The cast matches the constructor, which stores `this` as an AudioEffect pointer; a subclass
    // pointer stored there could differ under multiple inheritance.
    static AudioEffect* of(AEffect* effect) { return effect ? static_cast<AudioEffect*>(effect->object) : nullptr; }

    static intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
        AudioEffect* self = of(effect);
        if (!self) return 0;
        try {
            // close() runs first, while the object is whole; then the object goes, and with it the
            // record the host holds. If close() throws, the delete is skipped, so reportFailure
            // still has a live object.
            if (opcode == Vst2::effClose) {
                self->dispatcher(opcode, index, value, ptr, opt);
                delete self;
                return 1;
            }
            return self->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
            self->reportFailure("dispatcher");
            return 0;
        }
    }

    static void silence(AEffect* effect, float** outputs, int32_t frames) {
        // The frame check also keeps a negative count from turning into a huge size_t. With two
        // outputs and 64 frames, each non-null channel gets 256 zero bytes.
        if (!effect || !outputs || frames < 1) return;
        for (int32_t c = 0; c < effect->numOutputs; ++c)
            if (outputs[c]) std::memset(outputs[c], 0, sizeof(float) * size_t(frames));
    }

    static void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
        AudioEffect* self = of(effect);
        if (!self) return;
        try {
            self->processReplacing(inputs, outputs, frames);
        } catch (...) {
            // The method may have thrown halfway through the block, so the outputs are cleared
            // before reporting; the host could otherwise play partial or stale samples.
            silence(effect, outputs, frames);
            self->reportFailure("processReplacing");
        }
    }

    static void process(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
        AudioEffect* self = of(effect);
        if (!self) return;
        try {
            self->process(inputs, outputs, frames);
        } catch (...) {
            self->reportFailure("process");
        }
    }

    static void setParameter(AEffect* effect, int32_t index, float value) {
        AudioEffect* self = of(effect);
        if (!self) return;
        try {
            self->setParameter(index, value);
        } catch (...) {
            self->reportFailure("setParameter");
        }
    }

    static float getParameter(AEffect* effect, int32_t index) {
        AudioEffect* self = of(effect);
        if (!self) return 0;
        try {
            return self->getParameter(index);
        } catch (...) {
            self->reportFailure("getParameter");
            return 0;
        }
    }
};

// The record starts zeroed, so no flag is set until a set-up helper sets it. One input and two
// outputs are defaults that setNumInputs and setNumOutputs replace. The program count is kept
// twice: numPrograms bounds effSetProgram, while the copy in the record is the one the host reads.
AudioEffect::AudioEffect(Vst2::HostCallback host, int32_t programs, int32_t params)
    : numPrograms(programs), numParams(params), audioMaster(host), cEffect{} {
    cEffect.magic = Vst2::kMagic;
    cEffect.dispatcher = &AudioEffectEntries::dispatch;
    cEffect.process = &AudioEffectEntries::process;
    cEffect.setParameter = &AudioEffectEntries::setParameter;
    cEffect.getParameter = &AudioEffectEntries::getParameter;
    cEffect.processReplacing = &AudioEffectEntries::processReplacing;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() {
    // The effect owns its editor. Subclass destructors have already run at this point, so an
    // editor's destructor must not rely on the subclass's members or overrides.
    delete editor;
    editor = nullptr;
    cEffect.object = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    // Setting the current editor again must not delete it. Passing null removes the editor and
    // clears the flag.
    if (editor != newEditor) delete editor;
    editor = newEditor;
    setFlag(Vst2::effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    callHost(Vst2::audioMasterAutomate, index, 0, nullptr, value);
}

int32_t AudioEffect::getMasterVersion() { return int32_t(callHost(Vst2::audioMasterVersion)); }

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Without a callback the answer is 0, which the helpers turn into false, null or version 0.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case Vst2::effOpen: open(); return 0;
        case Vst2::effClose: close(); return 0;
        case Vst2::effSetProgram:
            // The range is checked before the cast: where intptr_t has 64 bits, 4294967296 would
            // narrow to 0 and select the first program. Out-of-range requests are ignored and the
            // current program stays.
            if (value >= 0 && value < numPrograms) setProgram(int32_t(value));
            return 0;
        case Vst2::effGetProgram: return getProgram();
        case Vst2::effSetProgramName:
            if (ptr) setProgramName(static_cast<char*>(ptr));
            return 0;
        case Vst2::effGetProgramName:
            if (ptr) getProgramName(static_cast<char*>(ptr));
            return 0;
        case Vst2::effGetParamLabel:
            if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case Vst2::effGetParamDisplay:
            if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case Vst2::effGetParamName:
            if (ptr) getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case Vst2::effSetSampleRate: setSampleRate(opt); return 0;
        case Vst2::effSetBlockSize: setBlockSize(int32_t(value)); return 0;
        case Vst2::effMainsChanged:
            if (value) resume();
            else suspend();
            return 0;
        case Vst2::effEditGetRect:
            if (!editor) {
                if (ptr) *static_cast<ERect**>(ptr) = nullptr;
                return 0;
            }
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case Vst2::effEditOpen: return editor && editor->open(ptr) ? 1 : 0;
        case Vst2::effEditClose:
            if (editor) editor->close();
            return 0;
        case Vst2::effEditIdle:
            if (editor) editor->idle();
            return 0;
        case Vst2::effEditKeyDown:
        case Vst2::effEditKeyUp: {
            if (!editor) return 0;
            const VstKeyCode key{index, uint8_t(value), uint8_t(opt)};
            return (opcode == Vst2::effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
        }
        case Vst2::effGetChunk:
            if (!ptr) return 0;
            // A non-zero index asks for a single preset; the answer is the chunk's size in bytes.
            return getChunk(static_cast<void**>(ptr), index != 0);
        case Vst2::effSetChunk: return setChunk(ptr, int32_t(value), index != 0);
        default: return 0;
    }
}

namespace {
constexpr int32_t kConnectInput = 31;  // old connection notices some hosts still send
constexpr int32_t kConnectOutput = 32;
constexpr int32_t kMaxArrangementChannels = 64;

// The structure already has room for eight speakers, so only those beyond add bytes: 6 channels
// add none, 10 add two, and the maximum of 64 adds 56.
size_t arrangementBytes(int32_t channels) {
    size_t extra = channels > 8 ? size_t(channels - 8) : 0;
    return sizeof(VstSpeakerArrangement) + extra * sizeof(VstSpeakerProperties);
}
}  // namespace

// Where a case tests ptr, null answers 0 and the override is not called, so that override may use
// the pointer without its own check. setSpeakerArrangement and vendorSpecific get their pointers
// just as the host sent them.
intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case Vst2::effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case Vst2::effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
        case Vst2::effGetProgramNameIndexed:
            return ptr && getProgramNameIndexed(int32_t(value), index, static_cast<char*>(ptr)) ? 1 : 0;
        case kConnectInput: inputConnected(index, value != 0); return 1;
        case kConnectOutput: outputConnected(index, value != 0); return 1;
        case Vst2::effGetInputProperties:
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case Vst2::effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case Vst2::effGetPlugCategory: return getPlugCategory();
        case Vst2::effSetSpeakerArrangement:
            // The input arrangement's address travels in value as an integer, since the call has
            // only one pointer argument.
            return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                         static_cast<VstSpeakerArrangement*>(ptr))
                       ? 1
                       : 0;
        case Vst2::effGetSpeakerArrangement:
            // Both addresses are required because even the base version, which declines, writes
            // null through both.
            if (!value || !ptr) return 0;
            return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                         static_cast<VstSpeakerArrangement**>(ptr))
                       ? 1
                       : 0;
        case Vst2::effSetBypass: return setBypass(value != 0) ? 1 : 0;
        case Vst2::effGetEffectName: return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
        case Vst2::effGetVendorString: return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
        case Vst2::effGetProductString: return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
        case Vst2::effGetVendorVersion: return getVendorVersion();
        case Vst2::effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
        case Vst2::effCanDo: return ptr ? canDo(static_cast<char*>(ptr)) : 0;
        case Vst2::effGetTailSize: return getTailSize();
        case Vst2::effGetVstVersion: return Vst2::kVersion;
        case Vst2::effStartProcess: return startProcess();
        case Vst2::effStopProcess: return stopProcess();
        default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// Whatever `*arrangement` holds is freed first, so it must be null or come from an earlier call
// here. The count is clamped to 0..64: -3 gives 0 and 100 gives 64. When memory runs out the
// pointer is left null.
bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, int32_t channels) {
    if (!arrangement) return false;
    deallocateArrangement(arrangement);
    channels = std::clamp(channels, 0, kMaxArrangementChannels);
    auto* made = static_cast<VstSpeakerArrangement*>(std::calloc(1, arrangementBytes(channels)));
    if (!made) return false;
    made->type = Vst2::kSpeakerArrUserDefined;
    made->numChannels = channels;
    *arrangement = made;
    return true;
}

void AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement) {
    if (!arrangement) return;
    std::free(*arrangement);
    *arrangement = nullptr;
}

// `from` must not be the arrangement that `to` already holds, because the allocation frees that
// one before the type and speakers are read. With 6 channels six speakers are copied; with 10,
// eight are copied and the last two stay zero from calloc.
bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, const VstSpeakerArrangement* from) {
    if (!from || !allocateArrangement(to, from->numChannels)) return false;
    (*to)->type = from->type;
    // Speakers past the declared eight live in the host's longer allocation; only the declared ones are
    // copied, the plug-in reads nothing but type and count.
    int32_t speakers = std::min((*to)->numChannels, 8);
    if (speakers > 0) std::memcpy((*to)->speakers, from->speakers, sizeof(VstSpeakerProperties) * size_t(speakers));
    return true;
}

// The host answers with an address as an integer; 0 becomes null, so callers must check before
// reading.
VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(Vst2::audioMasterGetTime, 0, filter));
}

int32_t AudioEffectX::getCurrentProcessLevel() { return int32_t(callHost(Vst2::audioMasterGetCurrentProcessLevel)); }

bool AudioEffectX::getHostProductString(char* text) {
    // Emptied first, so the caller has a valid string even when the host writes nothing.
    text[0] = 0;
    return callHost(Vst2::audioMasterGetProductString, 0, 0, text) != 0;
}

int32_t AudioEffectX::canHostDo(const char* text) {
    return int32_t(callHost(Vst2::audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

bool AudioEffectX::updateDisplay() { return callHost(Vst2::audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::ioChanged() { return callHost(Vst2::audioMasterIOChanged) != 0; }

bool AudioEffectX::beginEdit(int32_t index) { return callHost(Vst2::audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(int32_t index) { return callHost(Vst2::audioMasterEndEdit, index) != 0; }

bool AudioEffectX::sizeWindow(int32_t width, int32_t height) {
    // The width travels in index and the height in value.
    return callHost(Vst2::audioMasterSizeWindow, width, height) != 0;
}
