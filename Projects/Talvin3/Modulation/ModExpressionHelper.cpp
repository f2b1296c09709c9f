/*
 * Events arrive through handleEvent and are filed, scaled, in the store of each expression with a
 * matching type; gates arrive through handleGate and note which note a voice is playing.
 * Processing joins the two: it looks up each voice's identity in the stores and adds the result to
 * the modulation buffer. Names must be resolved by reset() before the source indices mean
 * anything. A bit mask of voices with non-zero values lets the render callback skip voices that
 * have nothing to add or clear.
 */
#include "Projects/Talvin3/Modulation/ModExpressionHelper.h"

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Voices/QV_ModulationSourceLookup.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuitServices.h"

namespace {
void logPurge(int32_t index) {
    QV_STD::printMessage("purging %d event because it wasn't set ina while and requested for purge", index);
}
}  // namespace

ModExpressionHelper::ModExpressionHelper(QV_AudioManServices* am, const char* name) : QV_AudioObject(am, name) {
    // State -1 marks a voice that has had no gate yet: it counts neither as sounding (state >= 1)
    // nor as released (state 0).
    for (VoiceIdentity& id : identities) id = VoiceIdentity{-1, -1, -1, -1};
    setLayout(kFlags, 0, 1, 0, 0);
    setSampleRate(nullptr);
}

ModExpressionHelper::~ModExpressionHelper() {
    while (!expressions.empty()) expressions.pop_back();
}

void ModExpressionHelper::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_Reset) setSampleRate(block);
    QV_AudioObject::receiveMessage(sender, type, argument, data);
}

void ModExpressionHelper::addExpression(const char* sourceName, int32_t eventType, bool hold, double scale) {
    auto e = std::make_unique<ModExpression>();
    e->eventType = eventType;
    QV_STD::snprintf(e->name, sizeof e->name, "%s", sourceName ? sourceName : "");
    e->scale = scale;
    e->hold = hold ? 1 : 0;
    expressions.push_back(std::move(e));
}

void ModExpressionHelper::reset() {
    auto* services = dynamic_cast<QV_VoiceCircuitServices*>(audioMan);
    auto* lookup = dynamic_cast<QV_ModulationSourceLookup*>(audioMan);
    for (auto& e : expressions) {
        e->source = services ? services->findModSource(e->name) : lookup ? lookup->findModulationSource(e->name) : 0;
        if (e->source == 0)
            QV_STD::printMessage("ALERT! ModExpressions for '%s' I found index %d", e->name, e->source);
    }
}

void ModExpressionHelper::setSampleRate(QV_ProcessBlock* processBlock) {
    // A null argument keeps the block already known, so the constructor can use this function for
    // clearing alone.
    if (processBlock) block = processBlock;
    for (auto& e : expressions) {
        e->store.reset();
        for (double& value : e->voiceValues) value = 0.0;
    }
    // The mask must be cleared together with voiceValues, because quietFor relies on it to tell
    // whether a voice still keeps a value.
    voicesWithValues = 0;
}

uint64_t ModExpressionHelper::now() const { return block ? static_cast<uint64_t>(block->unitCounter) : 0; }

bool ModExpressionHelper::handleEvent(QV_MidiEvent& event, int32_t&) {
    bool claimed = false;
    for (auto& e : expressions) {
        // Several expressions may share one event type; each stores the value with its own scale,
        // and one match is enough to claim the event.
        if (e->eventType != event.type) continue;
        e->store.setExpression(event.note, event.channel, event.noteId, now(), event.value * e->scale);
        claimed = true;
    }
    return claimed;
}

// The gate's own voice is left out, since its table entry still describes what it played before
// this gate.
bool ModExpressionHelper::identitySoundsElsewhere(const QV_GateEvent& gate) const {
    for (int32_t k = 0; k < kMaxVoices; ++k) {
        if (k == gate.voice) continue;
        const VoiceIdentity& id = identities[k];
        if (id.state >= 1 && id.note == gate.note && id.channel == gate.channel && id.noteId == gate.noteId)
            return true;
    }
    return false;
}

bool ModExpressionHelper::handleGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) {
    if (processBlock) block = processBlock;
    // Voices beyond the identity table cannot be tracked; their gates still travel on.
    if (gate.voice < 0 || gate.voice >= kMaxVoices) return true;
    if (gate.state == 1 || gate.state == 3 || gate.state == 4) {
        // Stale values are purged only when no other voice sounds the same note, channel and note
        // id, as that voice still reads them.
        if (!identitySoundsElsewhere(gate))
            for (auto& e : expressions) e->store.purgeStale(gate.note, gate.channel, gate.noteId, now(), &logPurge);
        identities[gate.voice] = VoiceIdentity{gate.note, gate.channel, gate.noteId, gate.state};
    } else if (gate.state == 0) {
        // Only the state changes: the note identity stays, so expressions without hold can still
        // be looked up after the gate ends.
        identities[gate.voice].state = 0;
    }
    return true;
}

// With every list empty, every default 0 and nothing kept for the voice, a run would only store 0 again.
bool ModExpressionHelper::quietFor(int32_t voice) const {
    // A kept value demands one more run, which writes the 0 and clears the bit. The shift needs a
    // voice below 32, which processVoice checks first.
    if (voicesWithValues & (uint32_t(1) << voice)) return false;
    for (const auto& e : expressions)
        if (e->store.count() != 0 || e->store.getDefault() != 0.0) return false;
    return true;
}

QV_ProcessFunction ModExpressionHelper::getProcessFunction(QV_ProcessBlock*) { return &processVoice; }

// Every voice of every chunk comes here, and most notes carry no expression.
void ModExpressionHelper::processVoice(int32_t* start, int32_t* length, CircuitModule* entry,
                                       QV_ProcessBlock* processBlock) {
    auto* helper = static_cast<ModExpressionHelper*>(entry->module);
    if (entry->voiceIndex < kMaxVoices && helper->quietFor(entry->voiceIndex)) return;
    helper->process(*start, *length, entry, processBlock);
}

void ModExpressionHelper::process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* pb) {
    const int32_t v = entry ? entry->voiceIndex : 0;
    if (v >= kMaxVoices || !pb) return;
    const VoiceIdentity& id = identities[v];
    const uint64_t stamp = static_cast<uint64_t>(pb->unitCounter);
    bool holds = false;
    for (auto& e : expressions) {
        double value;
        // After the gate ends, a hold expression freezes at the voice's last value and ignores
        // later events for that note.
        if (e->hold && id.state == 0) value = e->voiceValues[v];
        else value = e->store.lookup(id.note, id.channel, id.noteId, stamp);
        // The value is recorded before the range checks, so hold and the mask stay right even when
        // nothing is written to the buffer.
        e->voiceValues[v] = value;
        holds |= value != 0.0;
        if (length <= 0 || value == 0.0 || !pb->modulationBuffer) continue;
        // start and length count units of four values, four units to a chunk: start 1 with length
        // 2 touches values 4 to 11 of the section.
        if (e->source < 0 || e->source >= pb->sectionCount || start < 0 || start + length > 4) continue;
        float* values = pb->modulationBuffer + e->source * QV_ProcessBlock::kSectionFloats + 4 * start;
        const float add = static_cast<float>(value);
        // Adding instead of assigning lets expressions that share a source sum up on top of what
        // the buffer already contains.
        for (int32_t i = 0; i < 4 * length; ++i) values[i] += add;
    }
    const uint32_t bit = uint32_t(1) << v;
    voicesWithValues = holds ? voicesWithValues | bit : voicesWithValues & ~bit;
}
