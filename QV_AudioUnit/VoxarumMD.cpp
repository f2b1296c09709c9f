/*
 * Runs the engine as an instrument that renders straight into the buffers of one or more output
 * buses. The constructor creates the engine and clears the note counts, then sets up buses and,
 * for a mono product, formats. Initialize goes ahead only if canInitializeIO accepts the present
 * channels. Render rebuilds the pointer lists of the engine's process block for each slice: main
 * input, first output bus, then the further buses, followed by sample rate, musical time and the
 * engine's own render. MIDI notes go through StartNote and StopNote, so the counts Reset works
 * from cover them as well as notes started directly.
 */
#include "QV_AudioUnit/VoxarumMD.h"

#include <cstdio>
#include <cstring>
#include <xmmintrin.h>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The user pointer is the unit itself, passed by the constructor as a VoxarumMD*; the cast back
// has to name that same type.
void instrumentHostCallback(uint32_t type, uint32_t value, void* user) {
    if (user) static_cast<VoxarumMD*>(user)->audioManHostCallback(type, value);
}

// Flush-to-zero and denormals-are-zero for the scope; the caller's control word comes back afterwards.
class InstrumentDenormalGuard {
public:
    // Bit 0x8000 turns tiny results into zero and bit 0x0040 does so for tiny operands. The other
    // bits, such as rounding and exception masks, stay as the caller had them.
    InstrumentDenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040); }
    ~InstrumentDenormalGuard() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
};

constexpr int kInstrumentSlots = QV_ProcessBlock::kMaxChannels;

}  // namespace

VoxarumMD::VoxarumMD(AudioComponentInstance instance) : QV_AUUnit(true, instance, 0, 1, 0) {
    CreateElements();
    CFStringRef initialize = CFStringCreateWithCString("initialize");
    SetAFactoryPresetAsCurrent({0, initialize});
    CFRelease(initialize);
    au.createEngine("AU MusicDevice", &instrumentHostCallback, this);
    au.stampCreation();
    au.engine()->setRenderMode(0);
    // The count arrays have no initialisers, so they hold garbage until these two lines;
    // StartNote, StopNote and Reset rely on them starting at zero.
    std::memset(noteCounts, 0, sizeof noteCounts);
    std::memset(channelNoteCounts, 0, sizeof channelNoteCounts);

    const int32_t inputs = au.inputBusses();
    const int32_t outputs = au.outputBusses();
    // The bus count is set inside the argument of the log call, here and for the outputs: taking
    // out the log line would take out the call. A count of 1 or less leaves the buses as the base
    // class made them.
    if (inputs > 1)
        QV_STD::printMessage("SetBusCount in - err = %d", int(SetBusCount(kAudioUnitScope_Input, uint32_t(inputs))));
    if (outputs > 1)
        QV_STD::printMessage("SetBusCount out - err = %d", int(SetBusCount(kAudioUnitScope_Output, uint32_t(outputs))));
    if (au.channelsPerBusMax() == 1) {
        const AudioStreamBasicDescription previous = GetStreamFormat(kAudioUnitScope_Output, 0);
        AudioStreamBasicDescription mono = previous;
        mono.mChannelsPerFrame = 1;
        mono.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        mono.mFramesPerPacket = 1;
        // One channel per buffer makes a frame a single sample, so 32 bits give 4 bytes for both
        // sizes.
        mono.mBytesPerFrame = mono.mBytesPerPacket = mono.mBitsPerChannel / 8;
        QV_STD::printMessage("Default Number of channels: %d", int(mono.mChannelsPerFrame));
        for (int32_t i = 0; i < inputs; ++i) ChangeStreamFormat(kAudioUnitScope_Input, AudioUnitElement(i), previous, mono);
        for (int32_t i = 0; i < outputs; ++i)
            ChangeStreamFormat(kAudioUnitScope_Output, AudioUnitElement(i), previous, mono);
    }
}

VoxarumMD::~VoxarumMD() { au.destroyEngine("deleting AU MusicDevice", "deleted AU MusicDevice"); }

void VoxarumMD::audioManHostCallback(uint32_t type, uint32_t value) { au.hostCallback(type, value); }

// ---- Life cycle

bool VoxarumMD::canInitializeIO() {
    const ausdk::AUIOElement* input = Input(0);
    const ausdk::AUIOElement* output = Output(0);
    const auto outputChannels = int16_t(output ? output->NumberChannels() : 0);
    if (input && input->HasConnection()) {
        const auto inputChannels = int16_t(input->NumberChannels());
        QV_STD::printMessage("VoxarumMD::canInitializeIO %d %d", int(inputChannels), int(outputChannels));
        const AUChannelInfo* table = nullptr;
        const uint32_t count = SupportedNumChannels(&table);
        if (count == 0) return inputChannels == outputChannels && inputChannels != 0;
        if (!ausdk::MatchesChannelConfiguration(table, count, inputChannels, outputChannels)) return false;
        QV_STD::printMessage("VoxarumMD::canInitializeIO - yes");
        return true;
    }
    const int32_t perBus = au.channelsPerBusMax();
    const int32_t outputs = au.outputBusses();
    QV_STD::printMessage("VoxarumMD::Initialize %d %d %d", perBus, outputs, au.inputBusses());
    // The exact match is asked only of a single stereo bus; with several output buses the first
    // may have another width.
    if (perBus == 2 && outputChannels != 2 && outputs == 1) return false;
    if (perBus == 1 && outputs != 0) {
        QV_STD::printMessage("VoxarumMD::Initialize outputChannels %d outputBusses %d", int(outputChannels), outputs);
        if (outputChannels >= 2) {
            QV_STD::printMessage("initializing mono plug config with %d channels", int(outputChannels));
            return false;
        }
    }
    return true;
}

OSStatus VoxarumMD::Initialize() {
    // The check comes before anything is touched, so a refused format leaves the engine and the
    // base class as they were.
    if (!canInitializeIO()) return kAudioUnitErr_FormatNotSupported;
    QV_STD::printMessage("Happy To Initialize! mMaxFramesPerSlice : %d", int(GetMaxFramesPerSlice()));
    au.writeSampleRate();
    au.engine()->resetMidiControllers();
    // The base class initialises as the argument, before audioStarts is entered with its status.
    return au.audioStarts(MusicDeviceBase::Initialize());
}

OSStatus VoxarumMD::Reset(AudioUnitScope, AudioUnitElement) {
    au.writeSampleRate();
    // StopNote lowers the table entry while this loop runs, so n is a copy of the starting count.
    // A note started 3 times and not yet stopped gets 3 note-offs at offset 0.
    for (int channel = 0; channel < kChannels; ++channel)
        for (int note = 0; note < kNotes; ++note)
            for (uint16_t n = noteCounts[channel][note]; n > 0; --n) StopNote(MusicDeviceGroupID(channel), NoteInstanceID(note), 0);
    // The channel count is raised only together with a note count, so once all notes are stopped
    // both tables must be zero; the asserts check that.
    bool notesLeft = false;
    bool channelsLeft = false;
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int note = 0; note < kNotes; ++note) notesLeft |= noteCounts[channel][note] != 0;
        channelsLeft |= channelNoteCounts[channel] != 0;
    }
    QV_ASSERT(!notesLeft, "VoxarumMD::Reset mismatches left Over Notes");
    QV_ASSERT(!channelsLeft, "VoxarumMD::Reset mismatches left Over Notes in channels");
    if (au.engine()) au.engine()->resetMidiControllers();
    return noErr;
}

// ---- Properties, parameters and state

OSStatus VoxarumMD::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) {
    // Bypass goes straight to the base class and past the shared handling in QV_AUUnit;
    // SetProperty takes the same path, so what is read matches what was set.
    if (id == kAudioUnitProperty_BypassEffect) {
        const OSStatus status = MusicDeviceBase::GetProperty(id, scope, element, data);
        QV_STD::printMessage("GetProperty kAudioUnitProperty_BypassEffect -> %d", int(status));
        return status;
    }
    return QV_AUUnit::GetProperty(id, scope, element, data);
}

OSStatus VoxarumMD::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                const void* data, uint32_t size) {
    if (id == kAudioUnitProperty_BypassEffect) {
        const OSStatus status = MusicDeviceBase::SetProperty(id, scope, element, data, size);
        QV_STD::printMessage("SetProperty kAudioUnitProperty_BypassEffect -> %d", int(status));
        return status;
    }
    return QV_AUUnit::SetProperty(id, scope, element, data, size);
}

// ---- Channel configurations

uint32_t VoxarumMD::SupportedNumChannels(const AUChannelInfo** table) {
    // The answer is written into a member, so the pointer handed out lives as long as the unit,
    // but the next call fills the table anew.
    const int32_t perBus = au.channelsPerBusMax();
    const bool oneInput = au.inputBusses() == 1;
    uint32_t count = 1;
    if (perBus == 2 && oneInput) {
        channelTable[0] = {2, 2};
        channelTable[1] = {0, 2};
        count = 2;
    } else if (perBus == 1) {
        // The entry without input comes first, so that a count of 1 hides (1, 1) from a product
        // that has no single input bus.
        channelTable[0] = {0, 1};
        channelTable[1] = {1, 1};
        count = oneInput ? 2 : 1;
    } else {
        channelTable[0] = {0, 2};
    }
    if (table) *table = channelTable;
    return count;
}

OSStatus VoxarumMD::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                       const AudioStreamBasicDescription& previous,
                                       const AudioStreamBasicDescription& next) {
    const uint32_t n = next.mChannelsPerFrame;
    const int32_t perBus = au.channelsPerBusMax();
    bool accepted = true;
    if (scope == kAudioUnitScope_Output) {
        // An output format with an unchanged channel count is accepted here. Otherwise a mono
        // product takes 0 or 1 channel and the rest exactly 2.
        if (n != previous.mChannelsPerFrame)
            accepted = perBus == 1 && au.outputBusses() != 0 ? n <= 1 : n == 2;
    } else if (scope == kAudioUnitScope_Input) {
        const bool oneInput = au.inputBusses() == 1;
        // Inputs are checked even when the count stays the same. With one input bus a mono product
        // takes 0 or 1 channel and a stereo one 0 or 2, so 1 is refused there; in the remaining
        // cases only 0 passes.
        accepted = perBus == 1 && oneInput ? n <= 1 : perBus == 2 && oneInput ? (n == 0 || n == 2) : n == 0;
    }
    if (!accepted) return kAudioUnitErr_InvalidParameter;
    return MusicDeviceBase::ChangeStreamFormat(scope, element, previous, next);
}

// ---- Rendering

OSStatus VoxarumMD::Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) {
    // The engine may sound whatever the host assumed, so the output is not marked as silent.
    flags &= ~kAudioUnitRenderAction_OutputIsSilence;
    Pindra3_AudioMan* engine = au.engine();
    QV_ProcessBlock* block = engine ? engine->getProcessBlock() : nullptr;
    if (!block) return noErr;
    const int32_t perBus = au.channelsPerBusMax();
    const int32_t inputs = au.inputBusses();
    const int32_t outputs = au.outputBusses();
    // Both lists start empty, so a slot not filled below is null instead of pointing at a buffer
    // of an earlier slice.
    for (int i = 0; i < kInstrumentSlots; ++i) block->outputs[i] = block->mainInputs[i] = nullptr;
    // From here to the return, the input pull and the engine both run with the changed control
    // word; the destructor restores it on leaving.
    InstrumentDenormalGuard denormals;

    ausdk::AUIOElement* input = Input(0);
    if (inputs != 0 && input && input->HasConnection()) {
        // The input gets its own copy of the flags: silence reported by the source must not mark
        // the instrument's output as silent.
        AudioUnitRenderActionFlags pullFlags = flags;
        if (input->PullInput(pullFlags, time, 0, frames) == noErr &&
            !(pullFlags & kAudioUnitRenderAction_OutputIsSilence)) {
            const AudioBufferList& list = input->GetBufferList();
            // Ends as the smaller of the element's channels and the usable buffers. Channels 2
            // with 1 buffer become 1; channels 1 with 2 buffers stay 1 and print the alert, once
            // per unit because exchange returns true from then on.
            uint32_t channels = input->NumberChannels();
            if (channels < list.usableBuffers()) {
                if (!inputAlertPrinted.exchange(true))
                    std::printf("ARRRGH! theInput->NumberChannels() = %d, inBuffer.mNumberBuffers = %d\n",
                                int(channels), int(list.mNumberBuffers));
            } else {
                channels = list.usableBuffers();
            }
            // Two channels go left and right, and one feeds both sides. With any other count the
            // main inputs stay null.
            if (channels == 2) {
                block->mainInputs[0] = static_cast<float*>(list.mBuffers[0].mData);
                block->mainInputs[1] = static_cast<float*>(list.mBuffers[1].mData);
            } else if (channels == 1) {
                block->mainInputs[0] = block->mainInputs[1] = static_cast<float*>(list.mBuffers[0].mData);
            }
        }
    }

    const AudioBufferList& out = Output(0)->GetBufferList();
    const uint32_t n = out.usableBuffers();
    auto buffer = [&](const AudioBufferList& list, uint32_t i) { return static_cast<float*>(list.mBuffers[i].mData); };
    // The first slot of the second bus: 1 after a mono bus, 2 after a stereo pair, even if the
    // host gave that pair a single buffer.
    int nextSlot = 1;
    if (perBus == 2) {
        if (n == 1) {
            block->outputs[0] = block->outputs[1] = buffer(out, 0);
        } else if (n > 1) {
            block->outputs[0] = buffer(out, 0);
            block->outputs[1] = buffer(out, 1);
        }
        nextSlot = 2;
    } else if (perBus == 1) {
        if (n > 1 && !outputAlertLogged.exchange(true))
            QV_STD::printMessage("ALERT! VoxarumMD::AUMDRender numOutChannels is %d", int(n));
        if (n >= 1) block->outputs[0] = buffer(out, 0);
    }
    if (outputs >= 2 && perBus > 0) {
        for (int32_t bus = 1; bus < outputs; ++bus) {
            // Each bus owns a fixed run of slots. With 2 channels per bus, bus 3 starts at 2 + 2 *
            // 2 = 6 and uses 6 and 7; with 1 it starts at 1 + 2 = 3. Later buses start higher
            // still, so the first one past the end stops the loop.
            const int first = nextSlot + (bus - 1) * perBus;
            if (first >= kInstrumentSlots) break;
            for (int s = first; s < first + perBus && s < kInstrumentSlots; ++s) block->outputs[s] = nullptr;
            ausdk::AUIOElement* element = Output(AudioUnitElement(bus));
            if (!element || element->NumberChannels() == 0) continue;
            const AudioBufferList& list = element->PrepareBuffer(frames);
            // A bus with fewer buffers than channels per bus leaves its remaining slots null, and
            // surplus buffers are not used, so it cannot spill into the next bus's slots.
            const uint32_t count = std::min(list.usableBuffers(), uint32_t(perBus));
            for (uint32_t i = 0; i < count && first + int(i) < kInstrumentSlots; ++i) block->outputs[first + int(i)] = buffer(list, i);
        }
    }

    // Rate and musical time are written after the buffers and before render, which works from the
    // finished block.
    au.writeSampleRate();
    au.writeMusicalTime(*block, frames, false);
    engine->render();
    return noErr;
}

// ---- Notes and MIDI

OSStatus VoxarumMD::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* noteId,
                              uint32_t offset, const MusicDeviceNoteParams& params) {
    // The fraction is dropped for the id and the count only: pitch 60.7 counts as note 60, while
    // the engine gets 60.7.
    const auto pitch = int32_t(params.mPitch);
    if (noteId) *noteId = NoteInstanceID(pitch);
    // Keeps the index within the 16 rows of the count tables; group 17 lands on channel 1.
    const uint32_t channel = group & 15;
    au.queueNoteOn(channel, params.mPitch, params.mVelocity, offset);
    // A pitch outside the table is played but not counted.
    if (pitch >= 0 && pitch < kNotes && noteCounts[channel][pitch] < UINT16_MAX) {
        // Both counts rise together. A note already at 65535 raises neither, since one more would
        // wrap it to 0 and Reset would then stop nothing.
        ++noteCounts[channel][pitch];
        ++channelNoteCounts[channel];
    }
    return noErr;
}

// Undoes one StartNote: group and id are cut down the same way, so the pair meets the same table
// entry. An id from 128 to 255 is still queued but lies outside the table and is not counted.
OSStatus VoxarumMD::StopNote(MusicDeviceGroupID group, NoteInstanceID noteId, uint32_t offset) {
    const uint32_t channel = group & 15;
    const uint32_t note = noteId & 0xFF;
    au.queueNoteOff(channel, note, offset);
    if (note < uint32_t(kNotes)) {
        // Stopping a note that is not counted must leave 0 in place; going below would wrap to
        // 65535 and send Reset through that many note-offs.
        if (noteCounts[channel][note] > 0) --noteCounts[channel][note];
        if (channelNoteCounts[channel] > 0) --channelNoteCounts[channel];
    }
    return noErr;
}

OSStatus VoxarumMD::HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) {
    // MIDI uses velocity 0 as a note-off, so it has to lower the count, not raise it.
    if (velocity == 0) return StopNote(channel, note, offset);
    MusicDeviceNoteParams params;
    // Two arguments: pitch and velocity, with no further controls after them.
    params.argCount = 2;
    params.mPitch = note;
    params.mVelocity = velocity & 0x7F;
    return StartNote(0, channel, nullptr, offset, params);
}

OSStatus VoxarumMD::HandleNoteOff(uint8_t channel, uint8_t note, uint8_t, uint32_t offset) {
    return StopNote(channel, note, offset);
}

OSStatus VoxarumMD::HandleControlChange(uint8_t channel, uint8_t controller, uint8_t value, uint32_t offset) {
    // The offset goes along, so a controller change keeps its place within the slice. Without an
    // engine the message is dropped and still reported as handled.
    if (Pindra3_AudioMan* engine = au.engine()) engine->processMidiController(channel, controller, value, int32_t(offset));
    return noErr;
}

// The channel is ignored and one event is sent. The note counts do not change, so a later Reset
// still sends a note-off for each counted note.
OSStatus VoxarumMD::HandleAllNotesOff(uint8_t) {
    au.allNotesOffEvent();
    return noErr;
}

OSStatus VoxarumMD::HandleAllSoundOff(uint8_t channel) {
    QV_STD::printMessage("VOST HandleAllSoundOff");
    // Goes further than HandleAllNotesOff: one note-off for each note of the channel, which also
    // lowers the counts, then the general event, and last the controllers go back to their start.
    for (uint32_t note = 0; note < uint32_t(kNotes); ++note) StopNote(channel, note, 0);
    au.allNotesOffEvent();
    if (Pindra3_AudioMan* engine = au.engine()) engine->resetMidiControllers();
    return noErr;
}
