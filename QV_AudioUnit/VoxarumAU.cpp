/*
 * Runs the engine as an effect that also takes notes: the host's audio, musical time and MIDI go
 * in, and the engine is handed pointers to the host's output buffers. The constructor builds the
 * elements, then the engine, then fits bus counts and stream formats to the product. Initialize
 * refuses channel pairs outside the product's range before the base class starts. For each slice
 * Render pulls the side chain and enters the base class, and ProcessBufferLists fills the engine's
 * process block before the engine renders. MIDI notes pass through StartNote and StopNote, which
 * queue them with their offset.
 */
#include "QV_AudioUnit/VoxarumAU.h"

#include <algorithm>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The pointer comes back as a plain void*, so the cast must name the very type the constructor
// passed to createEngine. A null pointer is ignored.
void effectHostCallback(uint32_t type, uint32_t value, void* user) {
    if (user) static_cast<VoxarumAU*>(user)->audioManHostCallback(type, value);
}

constexpr int kEffectSlots = QV_ProcessBlock::kMaxChannels;
constexpr int32_t kSustainEvent = 10;

// Configurations with a side chain, and without; each ends with (100, 100).
constexpr AUChannelInfo kSideChainTable[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 3}, {4, 0}, {4, 4},
                                             {5, 0}, {5, 5}, {6, 0}, {6, 6}, {7, 0}, {7, 7}, {8, 0}, {8, 8}, {9, 0},
                                             {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15},
                                             {16, 16}, {100, 100}};
constexpr AUChannelInfo kPlainTable[] = {{1, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8},
                                         {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15},
                                         {16, 16}, {100, 100}};

// The family fills the upper 16 bits and the channel count the lower 16: family 101 with 2
// channels gives 6619136 + 2 = 6619138.
constexpr AudioChannelLayoutTag layoutTag(uint32_t family, uint32_t channels) { return (family << 16) + channels; }
// Largest first: the tag for each channel count from 8 down to 1.
constexpr AudioChannelLayoutTag kLayoutTags[] = {layoutTag(128, 8), layoutTag(121, 6), layoutTag(118, 5),
                                                 layoutTag(136, 4), layoutTag(113, 3), layoutTag(101, 2),
                                                 layoutTag(100, 1)};

// Pointers 0 .. n-1 from the list, the rest cleared; a single buffer feeds both of a stereo pair.
void takeBuffers(float** slots, const AudioBufferList& list, uint32_t n) {
    // The smallest of the three counts wins, so no read passes the end of the list and no write
    // the end of the slots. Two channels asked of a list with one buffer give n = 1, and slots 0
    // and 1 then share buffer 0.
    n = std::min({n, list.usableBuffers(), uint32_t(kEffectSlots)});
    for (int i = 0; i < kEffectSlots; ++i) slots[i] = i < int(n) ? static_cast<float*>(list.mBuffers[i].mData) : nullptr;
    if (n == 1) slots[1] = slots[0];
}

}  // namespace

// CreateElements comes first because the bus counts and stream formats set further down belong to
// those elements.
VoxarumAU::VoxarumAU(AudioComponentInstance instance) : QV_AUUnit(false, instance, true) {
    CreateElements();
    CFStringRef initialize = CFStringCreateWithCString("initialize");
    SetAFactoryPresetAsCurrent({0, initialize});
    CFRelease(initialize);
    au.createEngine("AU MIDIEffect", &effectHostCallback, this);
    const int32_t inputs = au.inputBusses();
    const int32_t outputs = au.outputBusses();
    // A negative bus count becomes 0 before the cast; as an unsigned number -1 would ask for
    // 4294967295 buses.
    SetBusCount(kAudioUnitScope_Input, uint32_t(std::max(0, inputs)));
    SetBusCount(kAudioUnitScope_Output, uint32_t(std::max(0, outputs)));
    au.stampCreation();
    const auto perBus = uint32_t(au.channelsPerBusMax());
    if (Output(0) && perBus != Output(0)->NumberChannels()) {
        const AudioStreamBasicDescription previous = GetStreamFormat(kAudioUnitScope_Output, 0);
        AudioStreamBasicDescription format = previous;
        format.mChannelsPerFrame = perBus;
        format.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        format.mFramesPerPacket = 1;
        // Without interleaving each buffer holds one channel, so a frame is a single sample: 32
        // bits make 4 bytes per frame and per packet, whatever the channel count.
        format.mBytesPerFrame = format.mBytesPerPacket = format.mBitsPerChannel / 8;
        for (int32_t i = 0; i < inputs; ++i)
            ChangeStreamFormat(kAudioUnitScope_Input, AudioUnitElement(i), Input(AudioUnitElement(i))->GetStreamFormat(), format);
        for (int32_t i = 0; i < outputs; ++i)
            ChangeStreamFormat(kAudioUnitScope_Output, AudioUnitElement(i), Output(AudioUnitElement(i))->GetStreamFormat(), format);
    }
}

// The engine goes while this object, which its host callback points to, is still whole; members
// and base classes are torn down only after this body.
VoxarumAU::~VoxarumAU() { au.destroyEngine("deleting AU MIDIEffect", "deleted AU MIDIEffect"); }

// ---- Life cycle

OSStatus VoxarumAU::Initialize() {
    const ausdk::AUIOElement* input = Input(0);
    const ausdk::AUIOElement* output = Output(0);
    const uint32_t inputChannels = input ? input->NumberChannels() : 0;
    const uint32_t outputChannels = output ? output->NumberChannels() : 0;
    // Working in place writes the result over the input, which needs equal channel counts; 1 in
    // and 2 out therefore use separate buffers.
    if (inputChannels != outputChannels) SetProcessesInPlace(false);
    // The rule is 1 <= inputs <= outputs <= channels per bus. With 2 per bus, 1 to 2 is accepted,
    // while 2 to 1 and 0 to 2 fail.
    if (outputChannels < 1 || outputChannels > uint32_t(au.channelsPerBusMax()) || inputChannels < 1 ||
        inputChannels > outputChannels)
        return kAudioUnitErr_FailedInitialization;
    // The side chain gets this name only while it has none, so a name set earlier stays.
    if (au.inputBusses() > 1 && Input(1) && !Input(1)->HasName()) {
        CFStringRef name = CFStringCreateWithCString("External Sidechain");
        Input(1)->SetName(name);
        CFRelease(name);
    }
    au.writeSampleRate();
    au.engine()->resetMidiControllers();
    // The base class initialises first, as the argument, and audioStarts receives its status; the
    // sample rate and the controllers are already set by then.
    return au.audioStarts(AUMIDIEffectBase::Initialize());
}

// Scope and element are ignored: whichever part is named, the sample rate is written again and the
// controllers go back to their start.
OSStatus VoxarumAU::Reset(AudioUnitScope, AudioUnitElement) {
    au.writeSampleRate();
    if (au.engine()) au.engine()->resetMidiControllers();
    return noErr;
}

// ---- Properties, parameters and state

double VoxarumAU::GetLatency() {
    // The description is needed for the log line only; the latency is returned with or without it.
    if (const QV_ProcessDescription* info = au.description())
        QV_STD::printMessage("%s picks up latency from %s AU, which says it's %d samples", au.engine()->getHostName(),
                             info->sub, int(info->reportedLatency));
    return au.latencySeconds();
}

// ---- Channel configurations

uint32_t VoxarumAU::SupportedNumChannels(const AUChannelInfo** table) {
    // Counts the leading table entries that fit the channels per bus, so the tables must stay in
    // rising order. With a side chain and m = 2 the loop stops at (3, 0) and returns 5; the plain
    // table stops at (3, 3) and returns 3. The closing (100, 100) ends the loop for larger limits.
    const int32_t m = au.channelsPerBusMax();
    uint32_t count = 0;
    if (au.inputBusses() == 2) {
        if (table) *table = kSideChainTable;
        if (m == 0) return 0;
        for (const AUChannelInfo& pair : kSideChainTable) {
            if (pair.inChannels > m || pair.outChannels > m) break;
            ++count;
        }
    } else {
        if (table) *table = kPlainTable;
        for (const AUChannelInfo& pair : kPlainTable) {
            if (pair.inChannels > m && pair.outChannels > m) break;
            ++count;
        }
    }
    return count;
}

OSStatus VoxarumAU::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                       const AudioStreamBasicDescription& previous,
                                       const AudioStreamBasicDescription& next) {
    // Formats are fixed once the unit is initialised; the host has to uninitialise it before
    // changing one.
    if (IsInitialized()) return kAudioUnitErr_Initialized;
    const uint32_t n = next.mChannelsPerFrame;
    const auto perBus = uint32_t(au.channelsPerBusMax());
    const bool changed = n != previous.mChannelsPerFrame;
    // n - 1 without sign: no channels at all counts as too many.
    const bool tooMany = n - 1 >= perBus;
    // With 2 channels per bus, n = 2 gives 1 and passes, n = 3 gives 2 and fails, and n = 0 wraps
    // to 4294967295 and fails. A format that keeps its channel count, such as a new sample rate,
    // skips both checks and goes to the base class.
    if (scope == kAudioUnitScope_Output && changed && (tooMany || int64_t(element) >= au.outputBusses()))
        return kAudioUnitErr_InvalidParameter;
    if (scope == kAudioUnitScope_Input && changed && tooMany && int64_t(element) < au.inputBusses())
        return kAudioUnitErr_InvalidParameter;
    return AUMIDIEffectBase::ChangeStreamFormat(scope, element, previous, next);
}

uint32_t VoxarumAU::GetChannelLayoutTags(AudioUnitScope scope, AudioUnitElement element, AudioChannelLayoutTag* tags) {
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
        return AUMIDIEffectBase::GetChannelLayoutTags(scope, element, tags);
    const ausdk::AUIOElement* io = GetIOElement(scope, element);
    uint32_t c = io ? io->NumberChannels() : 0;
    const QV_PluginDefinition* table = QV_PluginDefinitions::table();
    // The product's own limit caps the count, so a wider element is offered no tags above what the
    // product supports.
    if (table && table[0].pluginId != 0) c = std::min(c, uint32_t(std::max(0, table[0].channelsPerBusMax)));
    if (c < 1 || c > 8) {
        QV_STD::printMessage("VoxarumAU::GetChannelLayoutTags: Unhandled channel number!");
        return 0;
    }
    // Entry i of the tag list stands for 8 - i channels, except 5.1 which also serves 7.
    uint32_t first = c == 8 ? 0 : c >= 6 ? 1 : 7 - c;
    // The list runs from the element's own size down to mono: 8 channels give all 7 tags, 6 or 7
    // give 6, 5 starts at index 2 and gives 5, and 1 gives only the last. With a null tags pointer
    // just the count is returned, so a caller can size its array first.
    const uint32_t count = uint32_t(std::size(kLayoutTags)) - first;
    if (tags)
        for (uint32_t i = 0; i < count; ++i) tags[i] = kLayoutTags[first + i];
    return count;
}

// ---- Rendering

OSStatus VoxarumAU::Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) {
    ausdk::AUIOElement* input = Input(0);
    if (!input || !input->HasConnection()) return kAudioUnitErr_NoConnection;
    // The side chain is pulled before the base class renders, because ProcessBufferLists only
    // reads the buffers this pull has filled.
    if (au.inputBusses() >= 2)
        if (ausdk::AUIOElement* side = Input(1); side && side->HasConnection()) side->PullInput(flags, time, 1, frames);
    const OSStatus status = AUMIDIEffectBase::Render(flags, time, frames);
    if (status != noErr) QV_STD::printMessage("error %d", int(status));
    return status;
}

OSStatus VoxarumAU::ProcessBufferLists(AudioUnitRenderActionFlags& flags, const AudioBufferList& input,
                                       AudioBufferList& output, uint32_t frames) {
    // A silent input does not mean a silent output here, as queued notes can sound, so the flag
    // must not reach the host.
    flags &= ~kAudioUnitRenderAction_OutputIsSilence;
    Pindra3_AudioMan* engine = au.engine();
    QV_ProcessBlock* block = engine ? engine->getProcessBlock() : nullptr;
    if (!block) return noErr;
    if (au.inputBusses() >= 2)
        if (ausdk::AUIOElement* side = Input(1); side && side->HasConnection())
            takeBuffers(block->sideInputs, side->GetBufferList(), side->NumberChannels());
    // The pointers are set again for each call, since they belong to the host's buffers of this
    // slice. They and the musical time must be in the block before render reads it.
    takeBuffers(block->mainInputs, input, Input(0)->NumberChannels());
    takeBuffers(block->outputs, output, output.usableBuffers());
    au.writeMusicalTime(*block, frames, true);
    engine->render();
    return noErr;
}

// ---- Notes and MIDI

OSStatus VoxarumAU::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* noteId,
                              uint32_t offset, const MusicDeviceNoteParams& params) {
    // The note's id is its pitch cut to a whole number: pitch 60.5 gives id 60, while the engine
    // still receives 60.5. MIDI note-offs find the same id because they pass the note number.
    if (noteId) *noteId = NoteInstanceID(int32_t(params.mPitch));
    au.queueNoteOn(group, params.mPitch, params.mVelocity, offset);
    return noErr;
}

OSStatus VoxarumAU::StopNote(MusicDeviceGroupID group, NoteInstanceID noteId, uint32_t offset) {
    au.queueNoteOff(group, noteId, offset);
    return noErr;
}

OSStatus VoxarumAU::HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) {
    // In MIDI a note-on with velocity 0 means note-off.
    if (velocity == 0) return StopNote(channel, note, offset);
    MusicDeviceNoteParams params;
    params.mPitch = note;
    params.mVelocity = velocity & 0x7F;
    return StartNote(0, channel, nullptr, offset, params);
}

OSStatus VoxarumAU::HandleNoteOff(uint8_t channel, uint8_t note, uint8_t, uint32_t offset) {
    return StopNote(channel, note, offset);
}

OSStatus VoxarumAU::HandleControlChange(uint8_t channel, uint8_t controller, uint8_t value, uint32_t offset) {
    Pindra3_AudioMan* engine = au.engine();
    if (!engine) return noErr;
    // The sustain pedal, controller 64, is queued with its offset so that it keeps its place among
    // the notes; the other controllers are applied at offset 0.
    if (controller == 64)
        engine->queueEvent(kSustainEvent, channel, int32_t(offset), 64.0f, float(value));
    else
        engine->processMidiController(channel, controller, value, 0);
    return noErr;
}

OSStatus VoxarumAU::HandleAllNotesOff(uint8_t channel) {
    // Each of the 128 MIDI notes gets its own note-off, whether it sounds or not, as this class
    // keeps no record of started notes.
    for (uint32_t note = 0; note < 128; ++note) StopNote(channel, note, 0);
    return noErr;
}
