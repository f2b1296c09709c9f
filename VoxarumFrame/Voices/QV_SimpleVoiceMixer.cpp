/*
 * Mixes each voice's mono or stereo input into a shared output pair, applying pan, volume, an
 * amplifier source and level modulation. Gates mark a voice as starting or fading and record which
 * note it plays, and note expressions for pan and volume are later looked up by that note.
 * beginCall may work out once what the voices of a call have in common; render uses that plan when
 * it fits and otherwise derives the same things itself. Gains, level and depth live in the voice's
 * state and move in small steps, so they continue from one call to the next.
 */
#include "VoxarumFrame/Voices/QV_SimpleVoiceMixer.h"

#include <cmath>

#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {
QV_ParameterInfo* parameterTable() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    // A row's position is its parameter index, so the order has to agree with the kPan to kAttS
    // cases in getParameterPointer.
    static const QV_ParameterRow rows[QV_SimpleVoiceMixer::kParameters] = {
        {"Pan", "Pan", k_float, -100, 100, 0, k_modulatable},
        {"Vol", "Volume", k_float, 0, 100, 30, k_modulatable},
        {"Gate", "Gate", k_integer, 0, 0, 0, sourceKind(1) | k_modSource | k_hidden},
        {"VCA", "VCA", k_integer, 0, 0, 0, k_modSource | k_defaultFirstFlagged | k_compactSourceList},
        {"ModSrc", "Modulation", k_integer, 0, 0, 0, k_modSource},
        {"ModDpt", "ModDepth", k_float, -100, 100, 0, k_modulatable},
        {"PanSrc", "PanModulation", k_integer, 0, 0, 0, k_modSource},
        {"PanDpt", "PanModDepth", k_float, -100, 100, 0, k_modulatable},
        {"AttS", "AttackSmooth", k_integer, 0, 1, 1},
    };
    // Built once, on first use, from whichever thread asks first.
    static QV_ParameterInfo table[QV_SimpleVoiceMixer::kParameters];
    static QV_ParameterInfo* const built = QV_ParameterInfo::fillTable(table, rows, QV_SimpleVoiceMixer::kParameters);
    return built;
}

const QV_ValueName* onOffNames() {
    static QV_ValueName names[2];
    // A local static is initialised once even when several threads arrive together, so no caller
    // gets the names before they are filled.
    static const bool filled = [] {
        QV_STD::strcpy32(names[0], "off");
        QV_STD::strcpy32(names[1], "on");
        return true;
    }();
    (void)filled;
    return names;
}

// A NaN fails the first comparison and comes out as 0.
float limit01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

// The 16 values of a section for the current chunk, from `start`; null for section 0 ("none") or one out
// of range.
const float* sectionValues(QV_ProcessBlock* pb, int32_t section, int32_t start) {
    if (!pb->modulationBuffer || section <= 0 || (pb->sectionCount > 0 && section >= pb->sectionCount))
        return nullptr;
    // start counts units of 16 samples, for each of which a section holds four values: start 2
    // begins at value 8 here and at sample 32 in the chunk buffers.
    return pb->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * start;
}

// Replaces a missing amplifier source, which makes the voice silent. Sixteen zeros cover a call of
// four units.
constexpr float kSilentSection[16] = {};

using VoiceState = QV_SimpleVoiceMixer::VoiceState;
using Parameters = QV_SimpleVoiceMixer::Parameters;

struct MixerGains {
    float left;
    float right;
};

struct MixerChannels {
    float* inL;
    float* inR;
    float* outL;
    float* outR;
};

// -100 (left) ... 100 (right); a direct pan with no source takes the depth as the position.
float panPosition(const Parameters& p, const float* panMod) {
    // Pan 20 with depth 50 and a source value of 0.5 gives 45. In direct mode without a source the
    // same depth gives 50, and pan is ignored.
    float position = p.pan + p.panDpt * (panMod ? panMod[0] : 0.0f);
    if (p.panDirect && p.panSrc == 0) position = p.panDpt;
    return position < -100.0f ? -100.0f : (position > 100.0f ? 100.0f : position);
}

// Equal-power gains of a position, narrowed towards one side by the note's pan expression (0.5 leaves it).
MixerGains panGains(float position, float expression, float gain) {
    // Maps -100 to 100 onto 0 to 1. Position 0 gives 0.5 and gains of about 0.707 on both sides.
    // With expression 0.25 the right share shrinks to 0.25, so left is about 0.866 and right 0.5;
    // expression 0.75 mirrors this. The shares add up to 1, which keeps the summed power constant.
    float o = position * 0.005f + 0.5f;
    if (expression < 0.5f) o = limit01(o * 2.0f * expression);
    float t = 1.0f - o;
    if (expression > 0.5f) {
        t = limit01(t * 2.0f * (1.0f - expression));
        o = 1.0f - t;
    }
    return {std::sqrt(t) * gain, std::sqrt(o) * gain};
}

void startVoice(VoiceState& s, CircuitModule* record, bool stereo, float depth) {
    // An end report left by the voice's previous note must not count for the new one.
    record->flags.fetch_and(~QV_SimpleVoiceMixer::kFinished, std::memory_order_relaxed);
    s.leftGain = s.rightGain = s.level = 0.0f;
    if (!stereo) s.stealCountdown = 0;
    s.attackRamp = 0.0f;
    // The depth is taken over directly, so a new note does not glide from the depth its
    // predecessor had.
    s.modulationDepth = depth;
}

// The VCA parameter is an index into the block's list of amplifier sources, not a section number.
// An index outside the list gives section 0, which means no source.
int32_t vcaSectionOf(const QV_ProcessBlock* pb, int32_t vca) {
    if (pb->vcaSources && vca >= 0 && vca < pb->vcaSourceCount) return pb->vcaSources[vca];
    return 0;
}

// False when a channel lies outside the chunk buffer: it holds the plug-in outputs, then the circuit channels.
bool mixerChannels(const QV_ProcessBlock& pb, int32_t in, int32_t out, int32_t start, bool stereo,
                   MixerChannels& channels) {
    // An output count of 0 is taken as 2. With 10 circuit channels and 2 outputs last is 12, so 10
    // is the highest output that still leaves room for its right-hand neighbour.
    const int32_t last = pb.channelCount + static_cast<int32_t>(pb.outputCount > 0 ? pb.outputCount : 2);
    if (in < 0 || in + (stereo ? 1 : 0) >= last || out < 0 || out + 1 >= last) return false;
    channels.inL = pb.chunkBuffers + 64 * in + 16 * start;
    // A mono voice has both input pointers on the same channel.
    channels.inR = stereo ? channels.inL + 64 : channels.inL;
    channels.outL = pb.chunkBuffers + 64 * out + 16 * start;
    channels.outR = channels.outL + 64;
    return true;
}

// A linked mixer may finish the voice only when its link reported the end; the report is taken.
bool amplifierMayFinish(CircuitModule* record, int32_t linkIndex) {
    if (linkIndex == 0) return true;
    const bool finished = (record->flags.load(std::memory_order_relaxed) & QV_SimpleVoiceMixer::kFinished) != 0;
    record->flags.fetch_and(~QV_SimpleVoiceMixer::kFinished, std::memory_order_relaxed);
    return finished;
}

// A stolen voice fades with the square of a linear ramp over kStealUnits units, then reports the end.
const float* fadeForSteal(VoiceState& s, CircuitModule* record, int32_t c, const float* amp) {
    if (s.stealCountdown == 0) return amp;
    const int32_t n = 4 * c;
    s.stealCountdown -= c;
    if (s.stealCountdown <= 0) record->flags.fetch_or(QV_SimpleVoiceMixer::kFinished, std::memory_order_relaxed);
    // The ramp falls by c / kStealUnits in a call of c units, spread over its 4 * c modulation
    // values and held at 0 from below.
    const float target = s.stealLevel - static_cast<float>(c) / QV_SimpleVoiceMixer::kStealUnits;
    const float step = ((target > 0.0f ? target : 0.0f) - s.stealLevel) / n;
    for (int32_t i = 0; i < n; ++i) {
        s.stealLevel += step;
        if (s.stealLevel < 0.0f) s.stealLevel = 0.0f;
        // Squaring bends the linear ramp: halfway down, at 0.5, the amplifier value is scaled by
        // 0.25.
        s.fadedVca[i] = amp[i] * s.stealLevel * s.stealLevel;
    }
    return s.fadedVca;
}

// Per-sample gain steps towards the targets over the call; a note without attack smoothing jumps there instead.
MixerGains gainSteps(VoiceState& s, MixerGains target, bool jump, float depth, const float* mod, const float* amp,
                     int32_t c) {
    // Gains, level and fade-in are put at their end values, so the first sample already has full
    // strength. The level uses the formula of mixVoice with the first values, which makes the
    // first level step there 0.
    if (jump) {
        s.leftGain = target.left;
        s.rightGain = target.right;
        s.level = (depth * (mod ? mod[0] : 0.0f) + 1.0f) * amp[0];
        s.attackRamp = 1.0f;
        return {0.0f, 0.0f};
    }
    // A call covers 16 * c samples, so adding the step once per sample arrives at the target at
    // its end.
    return {(target.left - s.leftGain) / (16.0f * c), (target.right - s.rightGain) / (16.0f * c)};
}

// The note's fade-in moves by this much per sample: it lasts 64 samples at 48 kHz, and as long at every rate, so
// that the voices' first milliseconds reach the output as they do there (a chord of fast attacks starting in phase
// peaked 2.3 dB higher at 192 kHz, where 64 samples are a quarter of the time).
float attackRampStep(const QV_ProcessBlock* pb) {
    // 750 / 48000 is 1/64, and at 192 kHz the step becomes 1/256, so the ramp takes 256 samples. A
    // rate that is not positive falls back to 1/64.
    return pb->sampleRate > 0.0f ? 750.0f / pb->sampleRate : 1.0f / 64.0f;
}

// Adds the voice's input into the output pair and clears the input. The level moves to each modulation
// value over that value's four samples.
inline void mixVoice(VoiceState& s, const MixerChannels& ch, MixerGains gainStep, float depthStep, const float* mod,
                     const float* amp, int32_t n, bool stereo, float rampStep) {
    for (int32_t i = 0; i < n; ++i) {
        s.modulationDepth += depthStep;
        const float levelTarget = (s.modulationDepth * (mod ? mod[i] : 0.0f) + 1.0f) * amp[i];
        // A quarter of the remaining distance per sample reaches the target after four. Measuring
        // from the current level each time keeps rounding errors from piling up.
        const float levelStep = (levelTarget - s.level) * 0.25f;
        for (int32_t k = 4 * i; k < 4 * i + 4; ++k) {
            if (s.attackRamp < 1.0f) {
                s.attackRamp += rampStep;
                if (s.attackRamp > 1.0f) s.attackRamp = 1.0f;
            }
            s.level += levelStep;
            s.leftGain += gainStep.left;
            s.rightGain += gainStep.right;
            if (stereo) {
                // Output is added to, not overwritten, because the voices share the pair.
                ch.outL[k] += s.leftGain * s.level * ch.inL[k] * s.attackRamp;
                ch.outR[k] += s.rightGain * s.level * ch.inR[k] * s.attackRamp;
                ch.inL[k] = 0.0f;
                ch.inR[k] = 0.0f;
            } else {
                // The input is read once for both sides, before it is cleared below.
                const float x = s.level * ch.inL[k] * s.attackRamp;
                ch.outL[k] += s.leftGain * x;
                ch.outR[k] += s.rightGain * x;
                ch.inL[k] = 0.0f;
            }
        }
    }
}
}  // namespace

QV_SimpleVoiceMixer::QV_SimpleVoiceMixer(QV_AudioManServices* am, const char* name, int32_t channelCount,
                                         int32_t output)
    : QV_AudioObject(am, name), channels(channelCount), outputChannel(output) {
    for (VoiceNote& n : voiceNotes) n = VoiceNote{-1, -1, -1};
    setLayout(kFlags, kParameters, channelCount, 0, 0);
    setPanDirect(false);
}

QV_ParameterInfo* QV_SimpleVoiceMixer::getParameterInfo(int32_t index) {
    return index >= 0 && index < kParameters ? &parameterTable()[index] : nullptr;
}

int32_t QV_SimpleVoiceMixer::getValueStringList(int32_t index, const QV_ValueName** list) {
    if (index != kAttS) return 0;
    *list = onOffNames();
    return 2;
}

void* QV_SimpleVoiceMixer::getParameterPointer(int32_t index) {
    Parameters* p = parameters();
    if (!p) return nullptr;
    switch (index) {
        case kPan: return &p->pan;
        case kVol: return &p->vol;
        case kGate: return &p->gate;
        case kVCA: return &p->vca;
        case kModSrc: return &p->modSrc;
        case kModDpt: return &p->modDpt;
        case kPanSrc: return &p->panSrc;
        case kPanDpt: return &p->panDpt;
        case kAttS: return &p->attackSmooth;
        default: return nullptr;
    }
}

void QV_SimpleVoiceMixer::parameterChanged(int32_t) {
    // Gate, VCA and ModSrc are integer-style: the parameter core already stores them as whole numbers in
    // their words, which is all the render needs.
}

QV_ProcessFunction QV_SimpleVoiceMixer::getProcessFunction(QV_ProcessBlock*) {
    return channels == 2 ? &processStereo : &processMono;
}

QV_SimpleVoiceMixer::VoiceState* QV_SimpleVoiceMixer::voiceState(int32_t voice) const {
    // Null covers a module without state memory as well as a voice outside the replicas, so
    // callers test the result.
    if (!stateRegion || voice < 0 || voice >= replicaCount || voice >= kMaxVoices) return nullptr;
    // The mask makes the step a multiple of 4, in keeping with the alignment of the state's floats
    // and ints.
    return reinterpret_cast<VoiceState*>(stateRegion + int64_t(voice) * (replicaStride & ~3));
}

// Makes the voices start afresh and forgets stored expressions. The defaults are the neutral
// answers: 0.5 leaves the pan position alone and 1.0 leaves the volume unscaled.
void QV_SimpleVoiceMixer::setSampleRate(QV_ProcessBlock* processBlock) {
    block = processBlock;
    for (int32_t v = 0; v < replicaCount && v < kMaxVoices; ++v) {
        if (VoiceState* s = voiceState(v)) {
            s->startPending = 1;
            s->stealCountdown = 0;
        }
    }
    panHandler.reset();
    volumeHandler.reset();
    panHandler.setDefault(0.5);
    volumeHandler.setDefault(1.0);
}

void QV_SimpleVoiceMixer::memoryAssigned(QV_ProcessBlock* processBlock) {
    block = processBlock;
    if (VoiceState* s = voiceState(0)) s->startPending = 1;
    // render and beginCall read these settings from the parameter block, so they are copied there
    // once the block exists.
    if (Parameters* p = parameters()) {
        p->outputChannel = outputChannel;
        p->channels = numChannels;
        p->linkIndex = linkIndex;
        p->panDirect = panDirect;
    }
}

bool QV_SimpleVoiceMixer::handleEvent(QV_MidiEvent& event, int32_t&) {
    ExpressionHandler* handler = event.type == QVET_NoteExpression_Volume ? &volumeHandler
                                 : event.type == QVET_NoteExpression_Pan  ? &panHandler
                                                                          : nullptr;
    if (!handler) return false;
    // The stamp comes from the same unit counter that render passes to lookup, so both sides
    // measure time alike.
    const uint64_t stamp = block ? static_cast<uint64_t>(block->unitCounter) : 0;
    handler->setExpression(event.note, event.channel, event.noteId, stamp, event.value);
    return true;
}

// State 1 requests a fresh start and cancels a running fade, and state 2 begins the fade from full
// level. States 3 and 4 change nothing here, so a voice that is held or reopened keeps its gains
// and level without a jump.
void QV_SimpleVoiceMixer::handleGateValues(int32_t* voice, int32_t* state, float*, float*, QV_ProcessBlock*) {
    if (!voice || !state) return;
    VoiceState* s = voiceState(*voice);
    if (!s) return;
    if (*state == 1) {
        s->startPending = 1;
        s->stealCountdown = 0;
    } else if (*state == 2) {
        s->stealCountdown = kStealUnits;
        s->stealLevel = 1.0f;
    }
}

bool QV_SimpleVoiceMixer::handleGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) {
    // A release leaves the stored note in place, so expressions for it still find the voice while
    // it fades.
    if ((gate.state == 1 || gate.state == 3 || gate.state == 4) && gate.voice >= 0 && gate.voice < kMaxVoices)
        voiceNotes[gate.voice] = VoiceNote{gate.note, gate.channel, gate.noteId};
    int32_t voice = gate.voice;
    int32_t state = gate.state;
    float velocity = gate.velocity;
    float pitch = gate.pitch;
    handleGateValues(&voice, &state, &velocity, &pitch, processBlock);
    // Returning true keeps receiveGate from calling handleGateValues a second time for the same
    // gate.
    return true;
}

void QV_SimpleVoiceMixer::setLink(int32_t index, QV_AudioObject* object) {
    // This sets the members alone; the render sees the new index after the next memoryAssigned has
    // copied it into the parameter block.
    linkIndex = index;
    link = object;
}

void* QV_SimpleVoiceMixer::getLinkedParameterBlock() const { return link ? link->getParameterBlock() : nullptr; }

int32_t QV_SimpleVoiceMixer::getAttackSmooth() const {
    // The linked object's block is read as this class's Parameters, so the link has to be a mixer
    // of the same layout. Its setting wins over the own one, and without either block smoothing is
    // on.
    const auto* linked = static_cast<const Parameters*>(getLinkedParameterBlock());
    if (linked) return linked->attackSmooth;
    const Parameters* own = parameters();
    return own ? own->attackSmooth : 1;
}

void QV_SimpleVoiceMixer::processMono(int32_t* start, int32_t* length, CircuitModule* record,
                                      QV_ProcessBlock* processBlock) {
    if (auto* mixer = static_cast<QV_SimpleVoiceMixer*>(record->module))
        mixer->render(*start, *length, record, processBlock, false);
}

// Prepares what is the same for the voices of one call: source and channel places, depth and,
// where possible, the target gains. It must run before those voices render with the same start and
// length, or the plan will not serve them.
bool QV_SimpleVoiceMixer::beginCall(CircuitModule* record, QV_ProcessBlock* pb, int32_t start, int32_t length) {
    // Cleared first, so that an early return leaves no plan from a previous call in force.
    callPlan.active = false;
    const auto* p = static_cast<const Parameters*>(record->parameters ? record->parameters : parameters());
    if (!p || length <= 0 || !pb || !pb->chunkBuffers) return false;
    // As getProcessFunction chose the voices' process function.
    const bool stereo = channels == 2;
    callPlan.parameters = p;
    callPlan.block = pb;
    callPlan.start = start;
    callPlan.length = length;
    callPlan.stereo = stereo;
    callPlan.pan = sectionValues(pb, p->panSrc, start);
    // With a pan source the gains depend on what the section holds when a voice renders, so just
    // its place is planned.
    callPlan.fixedTarget = callPlan.pan == nullptr;
    if (callPlan.fixedTarget) {
        // As render works them out when both expression lists are empty and answer their defaults.
        const auto panExpression = static_cast<float>(panHandler.getDefault());
        const auto volumeExpression = static_cast<float>(volumeHandler.getDefault());
        const MixerGains target =
            panGains(panPosition(*p, nullptr), panExpression, volumeExpression * p->vol / 100.0f);
        callPlan.target[0] = target.left;
        callPlan.target[1] = target.right;
    }
    callPlan.depth = p->modDpt / 100.0f;
    callPlan.vcaSection = vcaSectionOf(pb, p->vca);
    callPlan.vca = sectionValues(pb, callPlan.vcaSection, start);
    callPlan.mod = sectionValues(pb, p->modSrc, start);
    MixerChannels places{};
    callPlan.channelsValid =
        mixerChannels(*pb, p->linkIndex + record->inputOffset, p->outputChannel, start, stereo, places);
    callPlan.in[0] = places.inL;
    callPlan.in[1] = places.inR;
    callPlan.out[0] = places.outL;
    callPlan.out[1] = places.outR;
    callPlan.active = true;
    return true;
}

void QV_SimpleVoiceMixer::processStereo(int32_t* start, int32_t* length, CircuitModule* record,
                                        QV_ProcessBlock* processBlock) {
    if (auto* mixer = static_cast<QV_SimpleVoiceMixer*>(record->module))
        mixer->render(*start, *length, record, processBlock, true);
}

// Inline in the two process functions, its only callers: it runs for every voice in every chunk.
[[gnu::always_inline]] inline void QV_SimpleVoiceMixer::render(int32_t start, int32_t c, CircuitModule* record,
                                                               QV_ProcessBlock* pb, bool stereo) {
    const int32_t v = record->voiceIndex;
    // The voice circuit hands each voice's state through the record; a record without one uses the voice.
    auto* s = static_cast<VoiceState*>(record->instanceState);
    if (!s) s = voiceState(v);
    const auto* p = static_cast<const Parameters*>(record->parameters ? record->parameters : parameters());
    if (!s || !p || c <= 0 || v >= kMaxVoices || !pb->chunkBuffers) return;
    // A plan serves the voice circuit's call: the places of the sources and channels hold for every voice.
    const bool planned = callPlan.serves(p, pb, start, c, stereo);

    MixerGains target;
    // The planned gains assume default expressions. As soon as either handler holds an entry, the
    // gains are worked out for this voice's own note.
    if (planned && callPlan.fixedTarget && panHandler.count() == 0 && volumeHandler.count() == 0) {
        target = {callPlan.target[0], callPlan.target[1]};
    } else {
        const VoiceNote& id = voiceNotes[v];
        const uint64_t now = static_cast<uint64_t>(pb->unitCounter);
        const float panExpression = static_cast<float>(panHandler.lookup(id.note, id.channel, id.noteId, now));
        const float volumeExpression = static_cast<float>(volumeHandler.lookup(id.note, id.channel, id.noteId, now));
        const float position = panPosition(*p, planned ? callPlan.pan : sectionValues(pb, p->panSrc, start));
        target = panGains(position, panExpression, volumeExpression * p->vol / 100.0f);
    }

    const float depth = planned ? callPlan.depth : p->modDpt / 100.0f;
    const bool starting = s->startPending != 0;
    int32_t smoothing = 1;
    float depthStep = 0.0f;
    if (starting) {
        startVoice(*s, record, stereo, depth);
        smoothing = getAttackSmooth();
    } else {
        // The depth moves once per modulation value, 4 * c times in the call, so this is the
        // distance divided by 4 * c.
        depthStep = (depth - s->modulationDepth) * 4.0f / (16.0f * c);
    }

    const int32_t vcaSection = planned ? callPlan.vcaSection : vcaSectionOf(pb, p->vca);
    const float* vca = planned ? callPlan.vca : sectionValues(pb, vcaSection, start);
    const float* mod = planned ? callPlan.mod : sectionValues(pb, p->modSrc, start);
    MixerChannels channels;
    if (planned) {
        // startPending is still set on this way out, so a starting voice starts again at the next
        // render that has valid channels.
        if (!callPlan.channelsValid) return;
        channels = {callPlan.in[0], callPlan.in[1], callPlan.out[0], callPlan.out[1]};
    } else if (!mixerChannels(*pb, p->linkIndex + record->inputOffset, p->outputChannel, start, stereo, channels)) {
        return;
    }

    // This has to come before fadeForSteal: both use the finished flag, and for a linked mixer the
    // report of a completed fade would otherwise be wiped.
    const bool mayFinish = amplifierMayFinish(record, p->linkIndex);
    const float* amp = fadeForSteal(*s, record, c, vca ? vca : kSilentSection);
    // An amplifier source that has gone quiet ends the voice.
    const bool vcaActive = !pb->sectionActive || vcaSection <= 0 || pb->sectionActive[vcaSection] != 0;
    if (mayFinish && !vcaActive) record->flags.fetch_or(kFinished, std::memory_order_relaxed);

    // The faded amplifier values go in here as well, because a jump sets the level from the first
    // of them.
    const MixerGains gainStep = gainSteps(*s, target, starting && smoothing == 0, depth, mod, amp, c);
    mixVoice(*s, channels, gainStep, depthStep, mod, amp, 4 * c, stereo, attackRampStep(pb));
    s->startPending = 0;
}
