// The voice circuit's own parameters: records, value lists, storage, and what a change sets off.
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuitServices.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {

using Info = QV_ParameterInfo;
using namespace QV_ParamStyle;

// Defines the circuit's own parameters, gives callers their records, texts and storage, and acts
// on changes. A shared table holds the starting rows; buildParameterRecords copies them into
// ownRecords, which setModeList and setContinuousEnvelope later adjust. Lookups turn the index
// into an own index first and pass other indices to QV_CircuitObject. Changes to voice count,
// stack, mode or priority lead from parameterChanged to configureVoices, which fades sounding
// voices and resets the circuit, while changes to the internal velocity and wheels are queued as
// events.
const QV_ValueName kVoiceCounts[] = {"few", "medium", "many"};
// The stored value is an index into this list, not a voice count: 5 stands for "8".
const QV_ValueName kExplicitVoiceCountNames[] = {"2", "3", "4", "5", "6", "8", "12", "16"};
const QV_ValueName kModes[] = {"poly", "mono", "legato", "duo", "n|a"};
const QV_ValueName kGlideModes[] = {"time", "rate"};
const QV_ValueName kPriorities[] = {"last", "lowest", "highest"};
const QV_ValueName kVoiceOffOn[] = {"Off", "On"};

// Values 0 to 24 read as their own number, then come "36", "48" and "MPE" at 25, 26 and 27. The 28
// entries have to agree with the 0 to 27 range of the PB and PBD rows and with the count
// getValueStringList returns.
struct BendList {
    QV_ValueName names[28];
    BendList() {
        for (int32_t k = 0; k <= 24; ++k) QV_STD::snprintf(names[k], sizeof names[k], "%d", k);
        QV_STD::snprintf(names[25], sizeof names[25], "36");
        QV_STD::snprintf(names[26], sizeof names[26], "48");
        QV_STD::snprintf(names[27], sizeof names[27], "MPE");
    }
};

const BendList& bendList() {
    // Built on the first call and kept until the program ends, so the name pointers handed out
    // stay valid.
    static const BendList list;
    return list;
}

// The rows every configuration starts from, by own index.
struct ParameterTable {
    Info rows[QV_VoiceCircuit::kFullOwnParameters];
    Info explicitVoices = Info::fromRow({"Voices", "Voices", k_integer, 0, 7, 5, QV_ParamFlag::k_automatableNotify});
    // Stands in for the Mode row in the reduced set: the range ends at 2, which leaves out "duo".
    Info reducedMode = Info::fromRow({"Mode", "Mode", k_integer, 0, 2, 0, QV_ParamFlag::k_automatableNotify});
    Info continuousOn = Info::fromRow({"ContEn", "ContinuousEnv", k_integer, 0, 1, 1, QV_ParamFlag::k_notifyModule});

    ParameterTable() {
        using namespace QV_ParamFlag;
        using QV_ParamFlag2::k_reservedBit8;
        static const QV_ParameterRow kBeforeVoices[] = {
            {"Voices", "Voices", k_integer, 0, 2, 1, k_automatableNotify},
            {"Voicing", "Voice Stack", k_integer, 1, 8, 1, k_automatableNotify},
            {"Mode", "Mode", k_integer, 0, 3, 0, k_automatableNotify},
            {"PortaM", "GlideMode", k_integer, 0, 1, 0, k_automatableNotify | k_broadcastChange},
            {"Porta", "Glide", k_float, 0, 100, 0, k_modulatable},
            {"Porta2", "Glide2", k_float, -100, 100, 0, k_modulatable},
            {"PRange", "GlideRange", k_float, 0, 100, 100, k_modulatable},
            {"PB", "PitchBend Up", k_integer, 0, 27, 2, k_automatableNotify},
            {"PBD", "PitchBend Down", k_integer, 0, 27, 2, k_automatableNotify},
            {"Drft", "Drift", k_integer, 0, 1, 1},
            {"MTunS", "TuningMode", k_integer, 0, 1, 0},
            {"MTunN", "Tuning", k_text, 0, 64, 0, k_notifyModule | k_rawBytes},
            {"MTunT", "TuningTable", k_meterBlock, 0, 512, 1, k_notifyModule},
            {"Trsp", "Transpose", k_integer, -24, 24, -12, k_automatable},
            {"FTun", "FineTuneCents", k_float, -100, 100, 0, k_automatable},
        };
        static const QV_ParameterRow kAfterVoices[] = {
            {"Prior", "Note Priority", k_integer, 0, 2, 0, k_notifyModule},
            {"MuCore", "MultiCore", k_integer, 0, 1, 0, k_notifyModule | k_instanceSetting},
            {"ContEn", "ContinuousEnv", k_integer, 0, 1, 0},
            {"RNote", "InternalNote", k_integer, 0, 127, 0, k_hidden, k_reservedBit8},
            {"RVel", "InternalVel", k_integer, 0, 127, 0, k_hiddenNotify, k_reservedBit8},
            {"KeyP", "KeyPressed", k_meterBlock, 0, 16, 1, k_displayOnly},
            {"rMW", "Internal ModWheel", k_float, 0, 100, 0, k_hiddenNotify},
            {"mMW", "ModWheel Meter", k_meter, 0, 100, 0},
            {"rPW", "Internal PitchWheel", k_float, -100, 100, 0, k_hiddenNotify},
            {"mPW", "PitchWheel Meter", k_meter, -100, 100, 0},
            {"QtzKeys", "Quantize Key Bits", k_integer, 0, 4095, 0, k_automatable, 0, 8200},
        };
        // The position in rows is the own index, so the order here must match the k constants used
        // below. The 15 rows before the voices, 8 voice rows and 11 after them make 34, and rows
        // needs room for all of them.
        int32_t n = 0;
        for (const QV_ParameterRow& row : kBeforeVoices) rows[n++] = Info::fromRow(row);
        for (int32_t k = 1; k <= 8; ++k) {
            char shortName[8], longName[16];
            QV_STD::snprintf(shortName, sizeof shortName, "Vc%d", k);
            QV_STD::snprintf(longName, sizeof longName, "Voice%d", k);
            rows[n++] = Info::fromRow({shortName, longName, k_float, -24, 24, 0});
        }
        for (const QV_ParameterRow& row : kAfterVoices) rows[n++] = Info::fromRow(row);
    }
};

const ParameterTable& table() {
    static const ParameterTable instance;
    return instance;
}

}  // namespace

void QV_VoiceCircuit::buildParameterRecords() {
    for (int32_t k = 0; k < kFullOwnParameters; ++k) QV_ParameterInfo::copyChecked(ownRecords[k], table().rows[k]);
    // Set after the loop, because copying a row replaces the whole record. These two parameters
    // are the ones getValueString writes texts for.
    ownRecords[kFTun].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
    ownRecords[kPorta].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
}

QV_ValueString QV_VoiceCircuit::getValueString(int32_t index, float value, int flags) {
    if (ownIndex(index) == kPorta) {
        // The units the glide's phase takes to reach 1, at any rate; no glide takes no time.
        constexpr float kRate = 48000.0f;
        constexpr float kUnitSamples = 16.0f;
        // One divided by the step per unit is the number of 16-sample units a full glide takes. A
        // step of 0.01 gives 100 units, or 1600 samples, which at 48000 is about 33.3 ms. Zero is
        // handled apart and shows as 0 ms.
        const float units = value > 0.0f ? 1.0f / glideStepPerUnit(kRate, value / 100.0f) : 0.0f;
        const float seconds = units * kUnitSamples / kRate;
        return QV_ValueToString::MillisecondsConverter().convertFloat(flags, seconds * 1000.0f);
    }
    if (ownIndex(index) != kFTun) return QV_CircuitObject::getValueString(index, value, flags);
    char text[32];
    QV_STD::snprintf(text, sizeof text, "%.1f", double(value));
    return QV_ValueString(text, "ct", kQV_ValueTemplate);
}

void QV_VoiceCircuit::rebuildModeRecord() {
    // Starting again from the table row removes the maximum of an earlier custom list. A list of 5
    // modes then gives a maximum of 4.
    QV_ParameterInfo::copyChecked(ownRecords[kMode], reducedSet ? table().reducedMode : table().rows[kMode]);
    if (customModes && customModeCount > 0) ownRecords[kMode].maxValue = static_cast<float>(customModeCount - 1);
}

// The entries are kept by pointer, so the caller's array must outlive its use here. A count of 0
// or less, or a null array, brings back the built-in modes.
void QV_VoiceCircuit::setModeList(const QV_ValueName* entries, int32_t count) {
    customModes = count > 0 ? entries : nullptr;
    customModeCount = customModes ? count : 0;
    rebuildModeRecord();
}

// The value 1 swaps in a row that starts switched on and notifies the module; other values restore
// the plain row. The selector is kept even when there are no settings to write to yet.
void QV_VoiceCircuit::setContinuousEnvelope(int32_t value) {
    continuousEnvelopeSelector = value;
    QV_ParameterInfo::copyChecked(ownRecords[kContEn], value == 1 ? table().continuousOn : table().rows[kContEn]);
    if (QV_VoiceCircuitSettings* s = settings()) s->continuousEnvelope = value;
}

// Only the pointer is stored, so the array must stay alive. A null pointer sets the length to 0
// whatever count says.
void QV_VoiceCircuit::setGlideSpread(const float* spread, int32_t count) {
    glideSpread = spread;
    glideSpreadLength = spread ? count : 0;
}

// Gives the position within the own parameters, or -1 outside them. With a base of 10, index 12
// gives 2.
int32_t QV_VoiceCircuit::ownIndex(int32_t index) const {
    const int32_t own = index - ownParameterBase();
    return own >= 0 && own < ownParameterCount ? own : -1;
}

QV_ParameterInfo* QV_VoiceCircuit::getParameterInfo(int32_t index) {
    const int32_t own = ownIndex(index);
    if (own < 0) return QV_CircuitObject::getParameterInfo(index);
    // This record lies in the table shared by all circuits. The cast is only there to fit the
    // return type, so callers must not write through the pointer.
    if (own == kVoices && explicitList) return const_cast<QV_ParameterInfo*>(&table().explicitVoices);
    return &ownRecords[own];
}

// Returns the number of names and points list at them. For own parameters without names it returns
// 0 and leaves list unset, so check the count first.
int32_t QV_VoiceCircuit::getValueStringList(int32_t index, const QV_ValueName** list) {
    const int32_t own = ownIndex(index);
    if (own < 0) return QV_CircuitObject::getValueStringList(index, list);
    switch (own) {
        case kVoices:
            *list = explicitList ? kExplicitVoiceCountNames : kVoiceCounts;
            return explicitList ? 8 : 3;
        case kMode:
            if (customModes) {
                *list = customModes;
                return customModeCount;
            }
            *list = kModes;
            // The same array serves all three cases; only the count decides whether "duo" and
            // "n|a" are offered.
            return reducedSet ? 3 : fourModes ? 4 : 5;
        case kPortaM: *list = kGlideModes; return 2;
        case kPB:
        case kPBD: *list = bendList().names; return 28;
        case kPrior: *list = kPriorities; return 3;
        case kMuCore: *list = kVoiceOffOn; return 2;
        default: return 0;
    }
}

// The caller must know the type behind the pointer, as integers, floats and arrays all come back
// as void*. The wheel values and meters are members of the circuit and work without settings; the
// rest return null until settings exist.
void* QV_VoiceCircuit::getParameterPointer(int32_t index) {
    const int32_t own = ownIndex(index);
    if (own < 0) return QV_CircuitObject::getParameterPointer(index);
    switch (own) {
        case kRMW: return &internalModWheel;
        case kMMW: return &modWheelMeter;
        case kRPW: return &internalPitchWheel;
        case kMPW: return &pitchWheelMeter;
        default: break;
    }
    QV_VoiceCircuitSettings* s = settings();
    if (!s) return nullptr;
    // Relies on kVc1 to kVc8 being consecutive: kVc3 gives stackTransposes[2].
    if (own >= kVc1 && own <= kVc8) return &s->stackTransposes[own - kVc1];
    switch (own) {
        case kVoices: return &s->voices;
        case kVoicing: return &s->voiceStack;
        case kMode: return &s->mode;
        case kPortaM: return &s->glideMode;
        case kPorta: return &s->glide;
        case kPorta2: return &s->glide2;
        case kPRange: return &s->glideRange;
        case kPB: return &s->pitchBendUp;
        case kPBD: return &s->pitchBendDown;
        case kDrft: return &s->drift;
        case kMTunS: return &s->tuningMode;
        case kMTunN: return s->tuning;
        case kMTunT: return s->tuningTable;
        case kTrsp: return &s->transpose;
        case kFTun: return &s->fineTune;
        case kPrior: return &s->notePriority;
        case kMuCore: return &s->multiCore;
        case kContEn: return &s->continuousEnvelope;
        case kRNote: return &s->internalNote;
        case kRVel: return &s->internalVelocity;
        case kKeyP: return s->keysPressed;
        case kQtzKeys: return &s->quantizeKeys;
        default: return nullptr;
    }
}

void QV_VoiceCircuit::parameterChanged(int32_t index) {
    const int32_t own = ownIndex(index);
    if (own < 0) {
        QV_CircuitObject::parameterChanged(index);
        return;
    }
    switch (own) {
        case kVoices:
        case kVoicing:
        case kMode:
        case kPrior: configureVoices(); break;
        // The internal velocity sends the note, while a change of the internal note number is only
        // stored. The number therefore has to be set before the velocity.
        case kRVel:
        case kRMW:
        case kRPW: sendInternalEvent(own); break;
        default: break;
    }
}

// The note event uses the stored note number and velocity, and velocity 0 makes it a note-off.
// Wheel values are scaled from percent, so 50 is queued as 0.5. Without voice services or settings
// nothing is queued.
void QV_VoiceCircuit::sendInternalEvent(int32_t own) {
    QV_VoiceCircuitSettings* s = settings();
    if (!voiceServices || !s) return;
    if (own == kRVel)
        voiceServices->queueEvent(QVET_Note, 0, 0, static_cast<float>(s->internalNote),
                                  static_cast<float>(s->internalVelocity));
    else if (own == kRMW)
        voiceServices->queueEvent(QVET_ModWheel, 0, 0, 1.0f, internalModWheel * 0.01f);
    else
        voiceServices->queueEvent(QVET_PitchWheel, 0, 0, 0.0f, internalPitchWheel * 0.01f);
}

namespace {

// The effective mode a custom list entry names; -1 for a name no mode has.
int32_t modeNamed(const char* text) {
    // Matching is exact and case-sensitive, which is why poly is listed in two spellings. These
    // numbers are effective modes and differ from positions in kModes, where "duo" is 3 rather
    // than 4.
    static const struct {
        const char* name;
        int32_t mode;
    } kNames[] = {{"Poly", 0}, {"poly", 0},  {"mono", 1},  {"legato", 2},
                  {"arpeggiator", 3}, {"duo", 4}, {"unison", 5}, {"poly2", 6}};
    for (const auto& entry : kNames)
        if (std::strcmp(entry.name, text) == 0) return entry.mode;
    return -1;
}

}  // namespace

// Applies voice count, stack, mode and priority together: it works out the effective mode, informs
// the host, resets the scheduler and fades what is sounding.
void QV_VoiceCircuit::configureVoices() {
    QV_VoiceCircuitSettings* s = settings();
    if (!s) return;
    // Without this check, setting a parameter to the value it already has would cut off sounding
    // notes.
    if (s->voices == lastVoices && s->voiceStack == lastStack && s->mode == lastMode &&
        s->notePriority == lastPriority)
        return;
    lastVoices = s->voices;
    lastStack = s->voiceStack;
    lastMode = s->mode;
    lastPriority = s->notePriority;

    if (customModes) {
        if (s->mode >= 0 && s->mode < customModeCount)
            if (int32_t mode = modeNamed(customModes[s->mode]); mode >= 0) s->effectiveMode = mode;
    } else {
        // Setting 3 is "duo" in kModes but the arpeggiator among the effective modes, so it is
        // translated when four modes are offered.
        s->effectiveMode = s->mode == 3 && fourModes ? kDuo : s->mode;
    }
    // The stack size is a divisor in the voice loop below, where 0 would be a division by zero.
    if (s->voiceStack < 1) s->voiceStack = 1;
    if (audioMan)
        audioMan->callHost(QV_HostCode::k_voiceConfiguration,
                           static_cast<uint32_t>(getPlayableClusters()) | (static_cast<uint32_t>(numVoices) << 16));

    if (s->effectiveMode == kArpeggiator) {
        if (fourModes) {
            scheduler->setMaxVoices(numVoices);
            scheduler->setArpeggiatorFlag(1);
            scheduler->reset();
        }
    } else if (s->effectiveMode != kUnison) {
        clustersInUse = getPlayableClusters();
    }
    scheduler->reset();

    for (int32_t i = 0; voices && i < numVoices; ++i) {
        QV_VoiceRecord& v = voices[i];
        v.gate = 0;
        // Numbers the voices within their stack. With a stack of 3 they run 0, 1, 2, 0, 1, 2.
        v.stackIndex = i % s->voiceStack;
        v.legato = 0;
        v.reserved = 0;
        // Sounding voices move to the fading state, playing 2, with the configuration fade instead
        // of stopping at once. Voices already at 2 keep the fade they have.
        if (v.playing == 1) {
            v.playing = 2;
            v.fadeStep = kFadeStepConfiguration;
            v.fadeUnits = kFadeUnitsConfiguration;
            sendGate(&v, QV_Gate_Release, 0);
        }
    }
    if (QV_VoiceCircuitState* head = state()) std::memset(head->keyPressedCounts, 0, sizeof head->keyPressedCounts);
    resetVoices();
}

// Does nothing unless a process block with a gate chain is set. The event is a local variable, so
// receivers can use it only during the call.
void QV_VoiceCircuit::sendGate(QV_VoiceRecord* v, int32_t gateState, int32_t key) {
    if (!processBlock || !processBlock->gateChainHead) return;
    QV_GateEvent gate;
    gate.voice = v->index;
    gate.state = gateState;
    gate.velocity = 0.0f;
    gate.note = key;
    gate.channel = v->channel;
    gate.noteId = -1;
    gate.pitch = static_cast<float>(key);
    processBlock->gateChainHead->receiveGate(gate, processBlock);
}
