// The audio thread's side of the plug-in: MIDI events, the process block and the render.
#include <atomic>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_base.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kNoteEvent = 0;
constexpr int32_t kPitchBendEvent = 4;
constexpr int32_t kPressureEvent = 6;
// Upper bound for every pointer array in the process block; the mapping loops below must not write
// past it.
constexpr int kMaxChannels = QV_ProcessBlock::kMaxChannels;

// Both flags are shared by all instances, so each note is logged once per process and the audio
// thread does not log on every block.
std::atomic<bool> surroundNoted{false};
std::atomic<bool> legacyProcessNoted{false};

void clearPointers(float** pointers) {
    // The host's buffers are valid only for the current call. Clearing the slots keeps pointers
    // from the previous block out of channels that this block does not fill.
    for (int i = 0; i < kMaxChannels; ++i) pointers[i] = nullptr;
}

}  // namespace

int32_t QV_VST_base::processEvents(VstEvents* events) {
    if (!audioMan || !events) return 1;
    const QV_STD::AudioThreadLogScope audioThread;
    // The host allocates numEvents pointers past the two the struct declares: read them through a pointer, as an
    // index into the declared array past its second entry is out of its bounds.
    VstEvent* const* list = events->events;
    for (int32_t e = 0; e < events->numEvents; ++e) {
        const VstEvent* event = list[e];
        // The type must be checked before the cast below, since only MIDI events have the
        // VstMidiEvent layout; other kinds are skipped.
        if (!event || event->type != Vst2::kMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const uint8_t status = uint8_t(midi->midiData[0]);
        // Only channel messages pass: below 0x80 is a data byte and from 0xF0 up are system
        // messages. Status 0x93, for example, is a note-on for channel 3, counted from 0.
        if (status < 0x80 || status > 0xEF) continue;
        const int32_t channel = status & 0x0F;
        const int32_t data1 = uint8_t(midi->midiData[1]) & 0x7F;
        const int32_t data2 = uint8_t(midi->midiData[2]) & 0x7F;
        const int32_t delta = midi->deltaFrames;
        switch (status & 0xF0) {
            // A note-off is queued as a note with velocity 0, the same event that a note-on with
            // velocity 0 produces. The release velocity is dropped.
            case 0x80: audioMan->queueEvent(kNoteEvent, channel, delta, float(data1), 0.0f); break;
            case 0x90: audioMan->queueEvent(kNoteEvent, channel, delta, float(data1), float(data2)); break;
            case 0xA0: audioMan->queueEvent(kPressureEvent, channel, delta, float(data1), data2 / 127.0f); break;
            case 0xB0: audioMan->processMidiController(channel, data1, data2, delta); break;
            case 0xC0: {
                char name[kProgramNameSize] = {};
                // The name is used only if the engine accepts the program. Its last byte is then
                // forced to zero before it is read as text.
                if (audioMan->setMidiProgram(data1, name)) {
                    name[kProgramNameSize - 1] = 0;
                    // Not setProgramName, which would call the view interface directly from the
                    // audio thread.
                    storeProgramName(name);
                    // The audio thread: the editor's next tick tells its preset list.
                    if (QV_VST_Editor* vstEditor = getVstEditor()) vstEditor->hostPresetChanged();
                }
                break;
            }
            // Channel pressure has no key, so -1 takes its place and tells it apart from the key
            // pressure above.
            case 0xD0: audioMan->queueEvent(kPressureEvent, channel, delta, -1.0f, data1 / 127.0f); break;
            case 0xE0:
                // The two 7-bit values form a 14-bit number centred on 8192. Data bytes 0 and 64
                // give 8192 and a bend of 0; 0 and 0 give -1; 127 and 127 give 8191 / 8192, just
                // under 1.
                audioMan->queueEvent(kPitchBendEvent, channel, delta, 0.0f,
                                     float(((data2 << 7) | data1) - 8192) * (1.0f / 8192.0f));
                break;
            default: break;
        }
    }
    return 1;
}

void QV_VST_base::process(float** inputs, float** outputs, int32_t frames) {
    const QV_STD::AudioThreadLogScope audioThread;
    if (!legacyProcessNoted.exchange(true)) QV_STD::printMessage("VST2.4 doesn't support process() anymore!");
    processReplacing(inputs, outputs, frames);
}

void QV_VST_base::processReplacing(float** inputs, float** outputs, int32_t frames) {
    processReplacing20354(inputs, outputs, frames);
}

void QV_VST_base::processReplacing20354(float** inputs, float** outputs, int32_t frames) {
    // The steps below depend on their order: the render mode, the buffer pointers, the channel
    // count and the transport all go into the engine or its block before render() runs.
    if (frames < 1 || !audioMan) return;
    const QV_STD::AudioThreadLogScope audioThread;
    QV_ProcessBlock* block = audioMan->getProcessBlock();
    if (!block || !outputs) return;

    // The host is asked only after a start, stop, suspend or resume, or on each block while the
    // mode is 1, so that a return from offline rendering is noticed without such a call.
    if (processLevelDirty.load(std::memory_order_relaxed) || audioMan->getRenderMode() == 1) {
        const int32_t level = getCurrentProcessLevel();
        // Offline gives 1, the levels from user to prefetch give 0, and any other answer gives -1.
        audioMan->setRenderMode(level == Vst2::kProcessLevelOffline ? 1
                                : level >= Vst2::kProcessLevelUser && level <= Vst2::kProcessLevelPrefetch ? 0
                                                                                                         : -1);
        processLevelDirty.store(0, std::memory_order_relaxed);
    }

    // At least 1, because the bus count below divides by it.
    const int32_t perBus = channelsPerBus() > 0 ? channelsPerBus() : 1;
    int32_t busses = 0;
    // A synth keeps 0 busses, and so its inputs are never read. For an effect, 4 input channels at
    // 2 per bus make 2 busses, and a missing or too narrow arrangement counts as one.
    if (!isSynthFlag) {
        busses = (plugInput ? plugInput->numChannels : 0) / perBus;
        if (busses < 1) busses = 1;
    }

    clearPointers(block->mainInputs);
    clearPointers(block->sideInputs);
    clearPointers(block->outputs);
    int32_t outputChannels = 2;
    // Before negotiation the layout is fixed: channels 0 and 1 are the main input, 2 and 3 the
    // sidechain if the host supplies it, and the output is stereo.
    if (!speakerArrangementNegotiated) {
        if (busses >= 1 && inputs) {
            block->mainInputs[0] = inputs[0];
            block->mainInputs[1] = inputs[1];
            if (busses != 1 && inputs[2]) {
                block->sideInputs[0] = inputs[2];
                block->sideInputs[1] = inputs[3];
            }
        }
        block->outputs[0] = outputs[0];
        block->outputs[1] = outputs[1];
    } else {
        const int32_t inputChannels = plugInput ? plugInput->numChannels : 0;
        if (!surroundNoted.exchange(true)) {
            QV_STD::printMessage("SurroundAware! numInputBusses = %d", busses);
            QV_STD::printMessage("plugOutput->numChannels = %d", plugOutput ? plugOutput->numChannels : 0);
            if (busses == 0) {
                QV_STD::printMessage(
                    "ERROR?: SurroundAware but busses == 0? not sure we cover that case at the moment?");
            } else {
                QV_STD::printMessage("VST2ProcessReplacing(): numInputBusses = %d, numChannels = %d", busses,
                                     inputChannels);
                if (busses == 2 && inputChannels == 4) QV_STD::printMessage("yo, stereo input + stereo sidechain");
                if (busses == 1 && inputChannels == 2)
                    QV_STD::printMessage("hm, stereo input.. and nothing else.. thanks host.");
            }
        }
        if (busses > 0 && inputs) {
            // Busses is at least 1 here. With 4 channels in 2 busses, channels 0 and 1 go to the
            // main input and 2 and 3 to side slots 0 and 1. Channels beyond kMaxChannels on either
            // side are left out.
            const int32_t channelsPerInputBus = inputChannels / busses;
            const int32_t usable = inputChannels < 2 * kMaxChannels ? inputChannels : 2 * kMaxChannels;
            for (int32_t i = 0; i < usable; ++i) {
                if (i < channelsPerInputBus) {
                    if (i < kMaxChannels) block->mainInputs[i] = inputs[i];
                } else if (i - channelsPerInputBus < kMaxChannels) {
                    block->sideInputs[i - channelsPerInputBus] = inputs[i];
                }
            }
            // Two busses with one channel each: both mono signals are doubled so that the second
            // slot of each pair is not null.
            if (busses == 2 && inputChannels == 2) {
                block->mainInputs[1] = block->mainInputs[0];
                block->sideInputs[1] = block->sideInputs[0];
            }
        }
        outputChannels = plugOutput ? plugOutput->numChannels : 0;
        if (outputChannels > kMaxChannels) outputChannels = kMaxChannels;
        for (int32_t i = 0; i < outputChannels; ++i) block->outputs[i] = outputs[i];
        // With a mono output both slots point at the same host buffer, although outputCount below
        // still says 1.
        if (outputChannels == 1) block->outputs[1] = outputs[0];
    }
    block->outputCount = outputChannels;

    setUpTransport(frames);
    audioMan->render();
}

void QV_VST_base::setUpTransport(int32_t frames) {
    QV_ProcessBlock* block = audioMan->getProcessBlock();
    // These defaults apply when the host gives no time information: stopped at position 0, tempo
    // 120 and 4 quarters per bar. The block's loop fields then keep their previous values.
    double position = 0, barStart = 0, tempo = 120;
    float quartersPerBar = 4;
    bool playing = false;
    if (const VstTimeInfo* info = getTimeInfo(kTimeInfoRequest)) {
        block->loopStart = info->cycleStartPos;
        block->loopEnd = info->cycleEndPos;
        block->loopActive = (info->flags & Vst2::kTransportCycleActive) ? 1 : 0;
        if (info->flags & Vst2::kTransportChanged) {
            audioMan->notifyTransportChanged();
            // The time is read again after the engine has been told of the change. This second
            // call may return null, hence the test below, and the defaults then stand.
            info = getTimeInfo(kTimeInfoRequest);
        }
        if (info) {
            position = info->ppqPos;
            barStart = info->barStartPos;
            tempo = info->tempo;
            playing = (info->flags & Vst2::kTransportPlaying) != 0;
            // A zero denominator would divide by zero; 0 quarters per bar reads as 4 downstream.
            quartersPerBar =
                info->timeSigDenominator != 0 ? float(info->timeSigNumerator) * 4.0f / float(info->timeSigDenominator)
                                              : 0.0f;
        }
    }
    // For a 6/8 bar this is 6 * 4 / 8 = 3 quarters.
    block->quartersPerBar = quartersPerBar;
    // A host that reports tempo 0 gets the default of 120 instead.
    block->tempo = tempo == 0 ? 120 : tempo;
    block->blockLength = uint32_t(frames);
    block->setCurrentQuarter(playing, position, barStart);
    block->barStart = barStart;
}
