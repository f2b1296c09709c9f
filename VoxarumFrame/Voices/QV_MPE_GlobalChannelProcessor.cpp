/*
 * Translates controller events between the global channel and the member channels before they go
 * to the next link. processEvent lets mapChannels send altered copies ahead and then decides
 * whether the original follows or is swallowed. The stored status decides whether mapping takes
 * place, while the active flag remembers which side of the switch was last acted on. A switch runs
 * zero-valued controllers through the same mapping and then turns to the host.
 */
#include "VoxarumFrame/Voices/QV_MPE_GlobalChannelProcessor.h"

#include <cstring>

#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Built once per process and shared by every instance.
QV_ParameterInfo& statusRecord() {
    static QV_ParameterInfo record =
        QV_ParameterInfo::fromRow({"Status", "Status", QV_ParamStyle::k_integer, 0.0f, 1.0f, 0.0f,
                                   QV_ParamFlag::k_notifyModule | QV_ParamFlag::k_instanceSetting});
    return record;
}

const QV_ValueName kStatusTexts[2] = {"Off", "On"};

bool copiedToMembers(const QV_MidiEvent& event) {
    switch (event.type) {
        case QVET_Controller: case QVET_PitchWheel: case QVET_ModWheel: case QVET_AllNotesOff: case QVET_Sustain:
        case QVET_CtrlA: case QVET_CtrlB:
            return true;
        case QVET_Pressure:
            return event.note == -1;  // channel pressure only
        default:
            return false;
    }
}

// Asked for events that mapChannels has not consumed. Pitch wheel and CtrlA are absent because
// mapChannels has by then turned them into MPE events on member channels.
bool swallowedOnMember(int32_t type) {
    return type == QVET_Controller || type == QVET_ModWheel || type == QVET_Pressure || type == QVET_Sustain ||
           type == QVET_CtrlB;
}

}  // namespace

QV_MPE_GlobalChannelProcessor::QV_MPE_GlobalChannelProcessor(QV_AudioManServices* audioMan, const char* name,
                                                             QV_IMPEHost* host)
    : QV_AudioObject(audioMan, name), host_(host) {
    setLayout(kModuleFlags, 1, 1, 0, 0);
}

QV_ParameterInfo* QV_MPE_GlobalChannelProcessor::getParameterInfo(int32_t index) {
    return index == 0 ? &statusRecord() : nullptr;
}

int32_t QV_MPE_GlobalChannelProcessor::getValueStringList(int32_t index, const QV_ValueName** list) {
    if (index != 0) return 0;
    *list = kStatusTexts;
    return 2;
}

void* QV_MPE_GlobalChannelProcessor::getParameterPointer(int32_t index) {
    return index == 0 && parameterRegion ? parameterRegion : nullptr;
}

void QV_MPE_GlobalChannelProcessor::parameterChanged(int32_t index) {
    if (index != 0 || !parameterRegion) return;
    int32_t value = 0;
    // Status is stored as an int, and memcpy reads its four bytes whatever type the region pointer
    // has.
    std::memcpy(&value, parameterRegion, sizeof value);
    parameterChanged(index, value);
}

bool QV_MPE_GlobalChannelProcessor::mapChannels(const QV_MidiEvent& event, int32_t timestamp) {
    if (event.channel >= 1 &&
        (event.type == QVET_PitchWheel || event.type == QVET_Pressure || event.type == QVET_CtrlA)) {
        QV_MidiEvent copy = event;
        // The constant is 1/64, so at the default range of 48 the factor is 0.75 and a wheel value
        // of 1.0 goes out as 0.75.
        if (event.type == QVET_PitchWheel) copy.value = event.value * memberBendRange_ * 0.015625;
        // Without a note or note id the copy is addressed by its channel alone.
        copy.note = -1;
        copy.noteId = -1;
        copy.type = event.type == QVET_PitchWheel ? QVET_MPE_PitchWheel
                    : event.type == QVET_Pressure ? QVET_MPE_Pressure
                                                  : QVET_MPE_CtrlA;
        int32_t stamp = timestamp;
        deliverToNext(copy, stamp);
        return true;
    }
    if (event.channel == 0 && copiedToMembers(event)) {
        for (int32_t member = 1; member <= 15; ++member) {
            QV_MidiEvent copy = event;
            copy.id = member;
            copy.channel = member;
            // Links take the time by reference, so a fresh copy per member keeps a change made
            // behind one delivery out of the next.
            int32_t stamp = timestamp;
            deliverToNext(copy, stamp);
        }
    }
    return false;
}

bool QV_MPE_GlobalChannelProcessor::processEvent(QV_MidiEvent& event, int32_t& timestamp) {
    // The range is remembered even while Status is Off, and the event still goes on down the
    // chain.
    if (event.type == QVET_PitchBendRange && event.channel > 0) {
        memberBendRange_ = float(event.value);
        QV_STD::printMessage("QV_MPE_GlobalChannelProcessor MPE Member Channel Pitchbend set to %f semitones",
                             double(memberBendRange_));
    }
    if (status_ == 1) {
        active_ = true;
        const bool consumed = mapChannels(event, timestamp);
        const bool swallowed = consumed || (event.channel >= 1 && swallowedOnMember(event.type));
        if (swallowed) return true;
    }
    return passOnEvent(event, timestamp);
}

// Calls mapChannels directly because status_ is already 0 when MPE is being switched off, and
// processEvent would then map nothing. The first loop yields 6 types times 15 members, 90 copies,
// and the second 3 times 15, 45 MPE events.
void QV_MPE_GlobalChannelProcessor::sendResetEvents() {
    auto reset = [this](int32_t type, int32_t channel) {
        QV_MidiEvent event(type, channel, 0.0f, 0.0f, 0);
        event.channel = channel;
        event.note = -1;  // so the global pressure reset reaches the member channels as channel pressure
        event.value = 0.0;
        mapChannels(event, 0);
    };
    for (int32_t type : {QVET_Pressure, QVET_CtrlA, QVET_PitchWheel, QVET_CtrlB, QVET_Sustain, QVET_ModWheel})
        reset(type, 0);
    for (int32_t member = 1; member <= 15; ++member)
        for (int32_t type : {QVET_Pressure, QVET_CtrlA, QVET_PitchWheel}) reset(type, member);
}

void QV_MPE_GlobalChannelProcessor::parameterChanged(int32_t index, int32_t value) {
    if (index != 0) return;
    status_ = value;
    // Repeating the value in force matches neither case and sends nothing. The host clears its
    // expression state after the zero events have gone out, so the clearing also covers what they
    // set.
    if ((value == 0 && active_) || (value == 1 && !active_)) {
        sendResetEvents();
        active_ = value == 1;
        if (host_) host_->clearExpressionState();
        statusChanged_ = true;
        if (host_) host_->requestReset();
    }
}

void QV_MPE_GlobalChannelProcessor::setSampleRate(QV_ProcessBlock*) {
    if (active_) sendResetEvents();
}
