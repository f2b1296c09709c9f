/*
 * Control takes two paths that meet in the entries. process() compares each parameter with the
 * value last applied and, on a change, queues one event per channel through the host.
 * receiveEventValues() handles events passing along the chain: it keeps the raw value, applies the
 * offset if the entry has that mode, and hands the result on. An offset change therefore works by
 * queueing the raw values again, and the receiving path adds the new offset.
 */
#include "Projects/Talvin3/Modulation/QV_CCControlModule.h"

#include <cmath>
#include <cstdio>

#include "Projects/Talvin3/Modulation/QV_CCControlHost.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
struct TypeNames {
    int32_t type;
    const char* shortBase;
    const char* longBase;
};
constexpr TypeNames kTypeNames[] = {{QVET_PitchWheel, "PitchW", "Pitch Wheel "},
                                    {QVET_ModWheel, "ModW", "ModWheel"},
                                    {QVET_CtrlA, "CtrlA", "Control A "},
                                    {QVET_CtrlB, "CtrlB", "Control B "}};
constexpr float kPercent = 0.01f;
}  // namespace

QV_CCControlModule::QV_CCControlModule(QV_AudioManServices* audioMan, const char* name, QV_CCControlHost* host,
                                       const Pair* pairs, int32_t pairCount)
    : QV_AudioObject(audioMan, name), host(host) {
    // Runs of one type count once: only the first of them would ever see an event.
    Pair kept[kMaxEntries];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < pairCount; ++i) {
        // The comparison is with the neighbour in the given list, so {A, A, B} keeps two entries,
        // while {A, B, A} keeps three and the last A never matches an event.
        if (i > 0 && pairs[i].type == pairs[i - 1].type) continue;
        if (keptCount == kMaxEntries) {
            QV_STD::printMessage("QV_CCControlModule %s: more than %d controllers, the rest is ignored", getName(),
                                 kMaxEntries);
            break;
        }
        kept[keptCount++] = pairs[i];
    }
    setLayout(0x20008, keptCount, 0, 0, 0);
    for (int32_t i = 0; i < keptCount; ++i) addController(kept[i].type, kept[i].mode);
}

// Needs a free slot; the constructor's limit of kMaxEntries guarantees it. A type absent from
// kTypeNames still gets an entry, with a default record.
void QV_CCControlModule::addController(int32_t type, int32_t mode) {
    CCControlEntry& entry = entries[entryCount];
    entry.type = type;
    entry.mode = mode;
    entry.parameterIndex = entryCount;
    entry.record = QV_ParameterInfo();
    for (const TypeNames& names : kTypeNames) {
        if (names.type != type) continue;
        bool offset = mode == k_offset;
        char shortName[32], longName[60];
        std::snprintf(shortName, sizeof shortName, "%s%s", names.shortBase, offset ? "O" : "D");
        std::snprintf(longName, sizeof longName, "%s%s", names.longBase, offset ? "Offset" : "Direct");
        entry.record = QV_ParameterInfo::fromRow({shortName, longName, QV_ParamStyle::k_float, offset ? -100.0f : 0.0f,
                                                  offset ? 100.0f : 10.0f, 0.0f,
                                                  QV_ParamFlag::k_hiddenNotify | QV_ParamFlag::k_assignable});
    }
    ++entryCount;
}

void QV_CCControlModule::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_Reset) setSampleRate(nullptr);
    QV_AudioObject::receiveMessage(sender, type, argument, data);
}

// Only the raw positions are forgotten; applied stays, so this alone causes no resending.
void QV_CCControlModule::reset() {
    for (int32_t i = 0; i < entryCount; ++i)
        for (float& raw : entries[i].rawValues) raw = 0.0f;
}

void QV_CCControlModule::setSampleRate(QV_ProcessBlock*) {
    reset();
    // With applied back at 0, the next process() call sends every parameter that is not 0 again,
    // while those at 0 stay silent.
    for (int32_t i = 0; i < entryCount; ++i) entries[i].applied = 0.0f;
}

QV_ParameterInfo* QV_CCControlModule::getParameterInfo(int32_t index) {
    return index >= 0 && index < entryCount ? &entries[index].record : nullptr;
}

void* QV_CCControlModule::getParameterPointer(int32_t index) {
    return parameterRegion && index >= 0 && index < entryCount ? parameterRegion + 4 * index : nullptr;
}

void QV_CCControlModule::process(int32_t, int32_t, CircuitModule* run, QV_ProcessBlock*) {
    // The block belonging to the run takes precedence over the module's own region.
    const float* block = static_cast<const float*>(run && run->parameters ? run->parameters : parameterRegion);
    if (!block) return;
    for (int32_t i = 0; i < entryCount; ++i) {
        CCControlEntry& entry = entries[i];
        float value = block[entry.parameterIndex];
        if (value == entry.applied) continue;
        // Must be set before sending, because sendToAllChannels reads the new value from applied.
        entry.applied = value;
        sendToAllChannels(entry);
    }
}

void QV_CCControlModule::sendToAllChannels(CCControlEntry& entry) {
    if (!host) return;
    // The pitch wheel has no controller number and sends 0; the mod wheel is MIDI controller 1,
    // and the other two are asked for at each send because the assignment belongs to the host.
    float controller = 0.0f;
    if (entry.type == QVET_ModWheel) controller = 1.0f;
    else if (entry.type == QVET_CtrlA) controller = float(host->getControllerNumber(0));
    else if (entry.type == QVET_CtrlB) controller = float(host->getControllerNumber(1));
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        // Offset: resend the raw positions; on their way down the chain they pick up the new offset.
        float value = entry.mode == k_offset ? entry.rawValues[channel] : entry.applied * kPercent;
        host->queueEvent(entry.type, channel, 0, controller, value);
    }
}

void QV_CCControlModule::receiveEventValues(int32_t type, int32_t id, int32_t timestamp, float field1,
                                            float field2) {
    // The first entry of a matching type decides and ends the search; events of other types pass
    // through unchanged.
    for (int32_t i = 0; i < entryCount; ++i) {
        CCControlEntry& entry = entries[i];
        if (entry.type != type) continue;
        // Channels outside 0-15 have no raw slot; their events still pass.
        if (id >= 0 && id < kChannels) entry.rawValues[id] = field2;
        // The raw value was stored above, before the offset, so repeated resends do not pile
        // offsets up. For example, raw 0.75 with parameter 50 gives 1.25, which is passed on as 1,
        // while the slot keeps 0.75.
        if (entry.mode == k_offset) {
            // The product clamps every type to 0..1, the pitch wheel (-1..1) included; it offsets no wheel.
            float t = entry.applied * kPercent + field2;
            field2 = t > 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
        }
        break;
    }
    // The module's own handling and the links behind it both get the rewritten value.
    handleEventValues(type, id, timestamp, field1, field2);
    passOnEventValues(type, id, timestamp, field1, field2);
}
