// Voice circuit construction, memory, set-up, reset, messages and queries.
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuitServices.h"

namespace {

constexpr int32_t kFullSources = 8;
constexpr int32_t kDefaultSources = 9;
constexpr int32_t kConstantReducedSources = 5;
constexpr int32_t kReducedSources = 4;
constexpr int32_t kVersionFineTuneFixed = 2406;
// Looked up with the voices setting clamped to 0..7, so setting 5 gives 8 voices. The entries must
// keep matching the choices of that parameter.
constexpr int32_t kExplicitVoiceCounts[] = {2, 3, 4, 5, 6, 8, 12, 16};

struct SourceName {
    const char* name;
    uint32_t code;
};

// The position in this table is the modulation output number that getModSourceName receives.
// Output 7 is absent because its name and code depend on constantSource.
constexpr SourceName kSources[] = {
    {"Gate", 0x410002},   {"Velocity", 0x30000}, {"Pressure", 0x4000A}, {"KeyFollow", 0x20009},
    {"KeyFollow2", 0x9}, {"Alternate", 0x1},    {"Random", 0xA0002},
};

int32_t clampInt(int32_t value, int32_t lowest, int32_t highest) {
    return value < lowest ? lowest : value > highest ? highest : value;
}

// Adds 15 and clears the low four bits: 40 becomes 48, while 48 stays 48.
int32_t voiceRoundUp16(int64_t bytes) { return static_cast<int32_t>((bytes + 15) & ~int64_t(15)); }

// Bytes of the state block behind the circuit's own: header, cluster records, voice records.
int64_t voiceStateBytes(int32_t clusters, int32_t voices) {
    // The sum must follow the layout memoryAssigned carves out: rounded header, rounded cluster
    // records, then the voice records. The products are taken in 64 bits so that they do not
    // overflow before the final narrowing.
    return voiceRoundUp16(sizeof(QV_VoiceCircuitState)) + voiceRoundUp16(int64_t(clusters) * kVoiceClusterRecordBytes) +
           int64_t(voices) * int64_t(sizeof(QV_VoiceRecord));
}

}  // namespace

int32_t QV_VoiceCircuit::voiceBufferStrideFor(int32_t channels) {
    // The stride is counted in floats. The padding brings the channel part to 192 above a multiple
    // of 256, and the added 1088 completes it to a full multiple. With 12 channels s is 768, pad
    // is 192 and the result is 2048; with 2 channels it is 128 + 64 + 1088 = 1280. Every voice's
    // buffer therefore keeps the 256-byte alignment of the first.
    const int32_t s = channels * 64;
    // The padding must not go negative for wide layouts.
    const int32_t pad = ((192 - s) % 256 + 256) % 256;
    return s + pad + 1088;
}

QV_VoiceCircuit::QV_VoiceCircuit(QV_AudioManServices* audioMan, const char* name, int32_t voices, int32_t clusters,
                                 int32_t inputs, int32_t outputs)
    // The circuit spans its input channels only. The chunk buffer begins with the output channels, into which
    // the mixer adds every voice; the children's channel windows lie behind them, so the output count is the
    // children's channel offset base. A 10 + 2 circuit thus fits a 10-channel main circuit.
    : QV_CircuitObject(audioMan, name, inputs, outputs) {
    setLayout(kFlags, kFullOwnParameters, inputs, kDefaultSources, kDefaultSources);
    // Null when the audio manager does not implement the voice services, so each use has to test
    // it first.
    voiceServices = dynamic_cast<QV_VoiceCircuitServices*>(audioMan);
    // At least one voice and one cluster record exist whatever the caller passes, which keeps the
    // sizes computed from them positive.
    numVoices = voices > 0 ? voices : 1;
    childCopies = numVoices;
    numClusterRecords = clusters > 0 ? clusters : 1;
    scheduler = new note_scheduler();

    voiceBufferStride = voiceBufferStrideFor(inputs + outputs);
    // The stride is in floats, hence the factor 4. The 256 spare bytes leave room to round the
    // start up by as much as 255 bytes.
    const size_t bytes = size_t(numVoices) * size_t(voiceBufferStride) * 4 + 256;
    voiceBufferRaw = QV_ALLOCATE(bytes);
    std::memset(voiceBufferRaw, 0, bytes);
    voiceBuffers = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(voiceBufferRaw) + 255) & ~uintptr_t(255));

    for (int32_t c = 0; c < kChannels; ++c) {
        lastPitch1[c] = lastPitch2[c] = 60.0f;
        voicePerChannel[c] = -1;
    }
    noteCountOps.circuit = this;
    noteCountOps.audioMan = audioMan;
    buildParameterRecords();
    mtsClient = Platform::MTS::registerClient();
}

QV_VoiceCircuit::~QV_VoiceCircuit() {
    delete scheduler;
    QV_STD::printMessage("alignedBuffers256 dealloced from %X",
                         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(voiceBufferRaw)));
    // The raw pointer goes back to the allocator, not voiceBuffers, which may have been moved up
    // for alignment.
    QV_FREE(voiceBufferRaw);
    Platform::MTS::deregisterClient(std::move(mtsClient));
}

void QV_VoiceCircuit::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    QV_CircuitObject::receiveMessage(sender, type, argument, data);
    // Messages this circuit sent itself end with the base class's handling. Without this test its
    // own idle or active notice would be taken for another circuit's.
    if (sender == this) return;
    switch (type) {
        case QV_Message_VoicesIdle: otherCircuitActive = 0; break;
        case QV_Message_VoicesActive: otherCircuitActive = 1; break;
        case QV_Message_Reset: resetControllers(); break;
        case QV_Message_PatchVersion:
            if (argument >= 1) applyPatchVersion(argument);
            break;
        default: break;
    }
}

void QV_VoiceCircuit::add(QV_Tree* child) {
    auto* module = dynamic_cast<QV_AudioObject*>(child);
    if (!module) return;
    // A module that is too wide is reported and left out before the base class or the counters see
    // it. A child that is no audio object is dropped without a message.
    if (module->getNumChannels() > channelCount) {
        std::printf("CIRCUIT ERROR: AudioObject %s needs more Channels than available!\n", module->getName());
        return;
    }
    QV_CircuitObject::add(child);
    ++childCount;
    // Either bit, 0x10 or 0x40, is enough, and a module with both still counts once.
    if (module->flags & 0x50) ++childCount50;
}

int32_t QV_VoiceCircuit::getStateSize() {
    return voiceRoundUp16(QV_CircuitObject::getStateSize()) +
           static_cast<int32_t>(voiceStateBytes(numClusterRecords, numVoices));
}

int32_t QV_VoiceCircuit::getParameterSize() {
    return QV_CircuitObject::getParameterSize() + kVoiceCircuitSettingsBytes;
}

// Divides the state block behind the circuit's header into cluster and voice records, puts every
// record into a defined idle condition and connects the scheduler and settings. The base class
// runs first, and nothing is touched if either block is absent.
void QV_VoiceCircuit::memoryAssigned(QV_ProcessBlock* block) {
    QV_CircuitObject::memoryAssigned(block);
    QV_VoiceCircuitState* head = state();
    QV_VoiceCircuitSettings* s = settings();
    if (!head || !s) return;
    auto* base = reinterpret_cast<uint8_t*>(head);
    // These offsets repeat the sum in voiceStateBytes. A change to one needs the same change in
    // the other, or the last voice records run past the block.
    head->clusters = base + voiceRoundUp16(sizeof(QV_VoiceCircuitState));
    voices = reinterpret_cast<QV_VoiceRecord*>(static_cast<uint8_t*>(head->clusters) +
                                               voiceRoundUp16(int64_t(numClusterRecords) * kVoiceClusterRecordBytes));
    head->voices = voices;

    for (int32_t i = 0; i < numVoices; ++i) {
        QV_VoiceRecord& v = voices[i];
        v.index = i;
        v.playing = 0;
        v.eventUnit = QV_VoiceEventUnit::k_none;
        v.key1 = v.key2 = 69;
        v.pitch1 = v.pitch2 = 69.0f;
        v.note() = QV_PendingNote{};
        std::memset(v.controllers, 0, sizeof v.controllers);
        v.fadeUnits = QV_VoiceRecord::kNoFade;
        v.alternate = v.random = v.stackPosition = 0.0f;
        v.glidePhase1 = v.glidePhase2 = v.glideStart1 = v.glideStart2 = 0.0f;
        v.gateLevel = v.fadeStep = v.pressure = 0.0f;
        std::memset(v.sectionValues, 0, sizeof v.sectionValues);
        v.releaseAfterFlag = 0;
        v.releaseAfter = 0;
    }
    for (int32_t k = 0; k < kKeys; ++k) {
        head->pressurePerKey[k] = 0.0f;
        // Identity tuning to begin with: key 60 maps to pitch 60.0.
        s->tuningTable[k] = static_cast<float>(k);
    }
    s->scheduler = scheduler;
    scheduler->setMaxVoices(numVoices);
    scheduler->setArpeggiatorFlag(0);
    scheduler->reset();
    s->firstBufferSection = firstBufferSection;
    s->voiceCount = numVoices;
    QV_AudioObject* child = firstChildModule();
    s->childStride = child ? static_cast<int32_t>(stateSizeOfSubtree(child)) : 0;
    s->continuousEnvelope = continuousEnvelopeSelector;

    // The table is cleared before its address is handed out. The services get a pointer to the
    // circuit's own table, not a separate one.
    noteCounter = QV_MultiChannelMIDI_NoteCount{};
    if (voiceServices) voiceServices->setNoteStateTable(&noteCounter);
}

void QV_VoiceCircuit::setSampleRate(QV_ProcessBlock*) { resetVoices(); }

// Ends sustained notes first, then takes one of two ways. During a preset change it clears only
// voices already in release; otherwise it resets controllers, scheduler, voices, history and glide
// settings.
void QV_VoiceCircuit::resetVoices() {
    for (int32_t c = 0; c < kChannels; ++c) {
        for (int32_t k = 0; k < kKeys; ++k) {
            // One release is issued per count, so a key with a count of 3 gets three releaseNote
            // calls.
            while (sustainedCounts[c][k] > 0) {
                releaseNote(c, static_cast<float>(k));
                --sustainedCounts[c][k];
            }
            heldCounts[c][k] = 0;
        }
    }
    // Without voice records there is nothing more to reset, but the key counts above are cleared
    // even then.
    if (!voices) return;
    if (voiceServices && voiceServices->isPresetChangeReset()) {
        // A preset load resets every module with this circuit. The voices of held keys stay and end with their
        // keys; those whose keys are up are the old sound's tails and end here, as their reset envelopes, seeing
        // no gate, never would.
        for (int32_t i = 0; i < numVoices; ++i) {
            QV_VoiceRecord& v = voices[i];
            // Set on every voice, including those of held keys that the state test below leaves
            // playing.
            v.restart = 1;
            if (v.state != QV_VoiceState::k_releaseScheduled && v.state != QV_VoiceState::k_releasing) continue;
            v.playing = 0;
            v.note().velocity = 0;
            v.eventUnit = QV_VoiceEventUnit::k_none;
            v.gate = 0;
            v.age = nextAge();
            v.state = QV_VoiceState::k_idle;
        }
        // Controllers, scheduler, history and glide settings keep their values on this path, so
        // held notes carry on with the current wheel and pressure.
        return;
    }
    resetControllers();
    scheduler->reset();
    // No null test is needed here: memoryAssigned sets the voice records only after finding both
    // the settings and the state.
    QV_VoiceCircuitSettings* s = settings();
    QV_VoiceCircuitState* head = state();
    s->mpeBendRange = 2.0f;
    head->alternateSign = 1.0f;
    for (int32_t i = 0; i < numVoices; ++i) {
        QV_VoiceRecord& v = voices[i];
        v.playing = 0;
        v.note().velocity = 0;
        v.eventUnit = QV_VoiceEventUnit::k_afterReset;
        v.gate = 0;
        v.index = i;
        v.age = 0;
        v.state = QV_VoiceState::k_idle;
        v.legato = 0;
        v.wasFading = 0;
        v.reserved = 0;
    }
    historyHead = 0;
    std::memset(history, 0, sizeof history);
    s->glideSpread = glideSpread;
    s->glideSpreadLength = glideSpreadLength;
    resetWord = 1;
    sendToRegistry(0, QV_Message_VoiceCircuitSampleRate, 0, nullptr);
    head->voicesActiveReported = 0;
    // Zero means the section has not been looked up yet. The result is kept for later resets, and
    // section 1 stands in when the services are absent or find nothing.
    if (s->modWheelSection == 0) {
        const int32_t section = voiceServices ? voiceServices->findModSource("ModWheel") : 0;
        s->modWheelSection = section != 0 ? section : 1;
    }
}

// Serves both the reset message and the full voice reset. The per-channel arrays are cleared
// before the pointer test, so they are reset even when no memory has been assigned.
void QV_VoiceCircuit::resetControllers() {
    std::memset(channelPressure, 0, sizeof channelPressure);
    std::memset(sustainPedal, 0, sizeof sustainPedal);
    std::memset(modWheel, 0, sizeof modWheel);
    std::memset(pitchWheel, 0, sizeof pitchWheel);
    std::memset(controlA, 0, sizeof controlA);
    std::memset(controlB, 0, sizeof controlB);
    std::memset(smoothingSteps, 0, sizeof smoothingSteps);
    QV_VoiceCircuitSettings* s = settings();
    if (!processBlock || !s) return;
    for (int32_t k = 0; k < 4; ++k) {
        // Clears four sections in a row: a mod wheel section of 5 zeroes entries 5 to 8. Entry 0
        // and anything past the table are skipped.
        const int32_t section = s->modWheelSection + k;
        if (section > 0 && section < QV_ProcessBlock::kMaxSourceValues) processBlock->currentValues[section] = 0.0f;
    }
    // Offset 2 is the position of Pressure in kSources.
    const int32_t pressure = firstBufferSection + 2;
    if (pressure > 0 && pressure < QV_ProcessBlock::kMaxSourceValues) processBlock->currentValues[pressure] = 0.0f;
}

// Adapts a loaded patch in two steps: older patches get their fine tune rescaled, and the voices
// setting is raised if it allows too few voices for the stack.
void QV_VoiceCircuit::applyPatchVersion(int32_t version) {
    if (version < kVersionFineTuneFixed) {
        QV_ParameterInfo* record = voiceServices ? voiceServices->findParameterByName("FTun") : nullptr;
        // A locked parameter keeps its value. If no record can be found, it is treated as
        // unlocked.
        if (!record || !(record->flags & QV_ParamFlag::k_locked)) {
            // Patches before 2406 have the value doubled, so a stored 0.25 becomes 0.5.
            if (auto* fineTune = static_cast<float*>(getParameterPointer(ownParameterBase() + kFTun)))
                setParameter(ownParameterBase() + kFTun, false, *fineTune * 2.0f);
        }
    }
    QV_VoiceCircuitSettings* s = settings();
    if (!s) return;
    // Taken once, before the loop changes the setting it depends on. With 4 voices, setting 0 and
    // a stack of 2, one voice is allowed but the stack size is 2, so the setting rises to 1, which
    // allows 2.
    const int32_t stack = getStackSize();
    const int32_t highest = static_cast<int32_t>(ownRecords[kVoices].maxValue);
    // The loop writes the setting directly because getAllowedVoices reads it from there. The final
    // value then goes through setParameter, even if it did not change.
    int32_t value = s->voices;
    while (getAllowedVoices() < stack && s->voices < highest) s->voices = ++value;
    setParameter(ownParameterBase() + kVoices, true, static_cast<float>(value));
}

void QV_VoiceCircuit::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    std::memset(slot->name, 0, sizeof slot->name);
    slot->lastValue = 1;
    if (output >= 0 && output < 7) {
        QV_STD::snprintf(slot->name, sizeof slot->name, "%s", kSources[output].name);
        slot->code = kSources[output].code;
    } else if (output == 7) {
        QV_STD::snprintf(slot->name, sizeof slot->name, "%s", constantSource ? "Constant" : "StackVoice");
        slot->code = constantSource ? QV_ModSourceName::kCodeGeneric : 0x1;
    } else {
        // Outputs outside 0 to 7 get the circuit's name and their number.
        QV_STD::snprintf(slot->name, sizeof slot->name, "%s %d", getName(), output);
        slot->code = QV_ModSourceName::kCodeGeneric;
    }
}

void QV_VoiceCircuit::useFullParameterSet() {
    setOwnParameterCount(kFullOwnParameters);
    numModSources = numBufferSections = kFullSources;
}

// Without the reduced option this changes just the name and code of output 7; parameter and source
// counts stay as they are.
void QV_VoiceCircuit::useConstantSource(bool reduced) {
    constantSource = 1;
    if (!reduced) return;
    setOwnParameterCount(kReducedOwnParameters);
    numModSources = numBufferSections = kConstantReducedSources;
}

void QV_VoiceCircuit::useReducedParameterSet() {
    reducedSet = 1;
    setOwnParameterCount(kReducedOwnParameters);
    numModSources = numBufferSections = kReducedSources;
    rebuildModeRecord();
}

void QV_VoiceCircuit::setOwnParameterCount(int32_t count) {
    // Shifts the total by the difference, so parameters not owned by this circuit stay counted: 50
    // in total with 30 own becomes 40 when the own count drops to 20. It must run before the old
    // count is overwritten.
    numParameters += count - ownParameterCount;
    ownParameterCount = count;
}

// Queries.

int32_t QV_VoiceCircuit::getAllowedVoices() {
    QV_VoiceCircuitSettings* s = settings();
    // Before the settings exist, the parameter's default answers instead.
    const int32_t index = s ? s->voices : static_cast<int32_t>(ownRecords[kVoices].defaultValue);
    if (explicitList) return kExplicitVoiceCounts[clampInt(index, 0, 7)];
    // Settings 0, 1 and 2 give a quarter, half and all of the voices: 4, 8 or 16 out of 16.
    return numVoices >> (2 - clampInt(index, 0, 2));
}

static int32_t voiceStackOf(const QV_VoiceCircuitSettings* s) {
    // Lifts a missing or non-positive stack to 1, so callers can divide by it.
    const int32_t stack = s ? s->voiceStack : 1;
    return stack < 1 ? 1 : stack;
}

int32_t QV_VoiceCircuit::getStackSize() {
    int32_t a = getAllowedVoices();
    // The shift in getAllowedVoices can yield 1 or 0 for small circuits, hence the floor of 2. The
    // cap comes second and wins, so a one-voice circuit still ends up with 1.
    if (a < 2) a = 2;
    if (a > numVoices) a = numVoices;
    const int32_t stack = voiceStackOf(settings());
    return stack < a ? stack : a;
}

int32_t QV_VoiceCircuit::getPlayableClusters() {
    int32_t a = getAllowedVoices();
    if (a < 2) a = 2;
    if (a > numVoices) a = numVoices;
    // Whole stacks only: 16 voices with a stack of 3 make 5 clusters, and one voice is left over.
    const int32_t clusters = a / voiceStackOf(settings());
    return clusters < 1 ? 1 : clusters;
}

// A continuous envelope limits the clusters to the allowed voices; otherwise all voices count.
// With 16 voices, 8 allowed and a stack of 4, that is 2 clusters against 4.
int32_t QV_VoiceCircuit::getMaxVoiceClusters() {
    QV_VoiceCircuitSettings* s = settings();
    if (s && s->continuousEnvelope != 0) return getPlayableClusters();
    const int32_t stack = voiceStackOf(s);
    const int32_t k = numVoices / stack;
    if (k < 1)
        QV_STD::printMessage("ALERT: QV_VoiceCircuit::getMaxVoiceClusters() k < 1 - %d / %d", numVoices, stack);
    return k;
}

int32_t QV_VoiceCircuit::countSoundingVoices(int32_t channel, int32_t key) {
    if (!voices) return 0;
    // A negative key counts single voices, on one channel or, with a negative channel, on all. The
    // comparison relies on the order of the state values: voices from fast release onward are left
    // out.
    if (key < 0) {
        int32_t count = 0;
        for (int32_t i = 0; i < numVoices; ++i) {
            const QV_VoiceRecord& v = voices[i];
            if (v.playing != 0 && v.state < QV_VoiceState::k_fastReleaseScheduled &&
                (channel < 0 || v.channel == channel))
                ++count;
        }
        return count;
    }
    if (!validChannel(channel) || key >= kKeys) return 0;
    const bool mono = isMonoMode();
    // In mono mode the held keys are counted from the table, since several may share one voice.
    // The loop then adds just the voices in release or later, so a held key is not counted twice.
    int32_t count = mono ? heldCounts[channel][key] : 0;
    const int32_t stack = getStackSize();
    const int32_t clusters = getMaxVoiceClusters();
    for (int32_t c = 0; c < clusters; ++c) {
        // Looks at the first voice of each cluster, so a stacked note counts once: with a stack of
        // 4, cluster 2 starts at voice 8.
        const QV_VoiceRecord* v = voice(c * stack);
        if (!v || v->channel != channel || v->key1 != key || v->playing == 0) continue;
        if (!mono || v->state >= QV_VoiceState::k_releaseScheduled) ++count;
    }
    return count < 0 ? 0 : count;
}

bool QV_VoiceCircuit::getVoiceInfo(int32_t index, int32_t* channel, int32_t* key, int32_t* gate) {
    // With no such voice, the outputs still receive defined values: -1 for channel and key, 0 for
    // the gate.
    const QV_VoiceRecord* v = voice(index);
    if (!v) {
        *channel = -1;
        *key = -1;
        *gate = 0;
        return false;
    }
    *channel = v->channel;
    *key = v->key1;
    *gate = v->gate;
    return true;
}

// Voices in fast release do not count as sounding here.
bool QV_VoiceCircuit::hasSoundingVoices() { return countSoundingVoices(-1, -1) > 0; }
