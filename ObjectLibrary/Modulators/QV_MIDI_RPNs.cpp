/*
 * Turns controller sequences that select a registered parameter and enter its data into a
 * pitch-bend range in semitones. handleEvent stores the number halves, while data entry goes
 * through enterData, which fills one slot and calls sendRange. Number, data and channel persist
 * between events, and a change of channel drops the sequence, so the number must be selected on
 * the same channel before data entry can send a range.
 */
#include "ObjectLibrary/Modulators/QV_MIDI_RPNs.h"

#include <cmath>

#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr int32_t kDataEntryMsb = 6;
constexpr int32_t kDataEntryLsb = 38;
constexpr int32_t kNumberLsb = 100;
constexpr int32_t kNumberMsb = 101;
constexpr int32_t kPitchBendSensitivity = 0;
}  // namespace

QV_MIDI_RPNs::QV_MIDI_RPNs(QV_AudioManServices* audioMan, const char* name) : QV_AudioObject(audioMan, name) {
    setLayout(kFlags, 0, 1, 0, 0);
}

void QV_MIDI_RPNs::followChannel(int32_t eventChannel) {
    if (eventChannel == channel) return;
    if (rpnMsb != kNullNumber && rpnLsb != kNullNumber)
        QV_STD::printMessage("Warning: MIDI RPN sequence started on channel %d but wasn't yet finished on channel %d",
                             eventChannel, channel);
    // Here -1 means not received yet, unlike the null number 127: data entry is stored, but
    // sendRange stays silent until both number halves have arrived.
    rpnLsb = rpnMsb = dataLsb = dataMsb = -1;
    channel = eventChannel;
}

bool QV_MIDI_RPNs::handleEvent(QV_MidiEvent& event, int32_t& timestamp) {
    if (event.type != QVET_Controller) return false;
    const int32_t controller = event.controller;
    // Scales 0 to 1 onto 0 to 127 with rounding: 0.5 gives 63.5, which becomes 64.
    const int32_t n = static_cast<int32_t>(std::floor(static_cast<float>(event.value * 127) + 0.5f));
    switch (controller) {
        case kNumberMsb:
            followChannel(event.channel);
            rpnMsb = n;
            QV_STD::printMessage("RPN_MSB %d", n);
            break;
        case kNumberLsb:
            followChannel(event.channel);
            rpnLsb = n;
            QV_STD::printMessage("RPN_LSB %d", n);
            break;
        case kDataEntryMsb:
            enterData(event.channel, dataMsb, "Value_MSB %d", n);
            break;
        case kDataEntryLsb:
            enterData(event.channel, dataLsb, "Value_LSB %d", n);
            break;
    }
    return false;
}

void QV_MIDI_RPNs::enterData(int32_t eventChannel, int32_t& slot, const char* format, int32_t n) {
    if (nullNumberSelected()) return;
    followChannel(eventChannel);
    slot = n;
    QV_STD::printMessage(format, n);
    sendRange();
}

void QV_MIDI_RPNs::sendRange() {
    if (rpnMsb < 0 || rpnLsb < 0 || ((rpnMsb << 7) | rpnLsb) != kPitchBendSensitivity) return;
    float semitones;
    // The MSB counts semitones and the LSB hundredths: 2 and 50 give 2.5. Starting from empty
    // slots, those two entries send 2.0 first and then 2.5.
    if (dataMsb >= 0)
        semitones = static_cast<float>(dataMsb) + (dataLsb >= 0 ? dataLsb * 0.01f : 0.0f);
    else if (dataLsb >= 0)
        semitones = dataLsb * 0.01f;
    else
        return;
    QV_MidiEvent range(QVET_PitchBendRange, channel, semitones, 0.0f, 0);
    range.channel = channel;
    range.value = semitones;
    QV_STD::printMessage("QV_MIDI_RPNs sends Pitch Bend Range %f on channel %d", semitones, channel);
    int32_t offset = 0;
    if (!passOnEvent(range, offset)) passOnEventValues(QVET_PitchBendRange, channel, 0, semitones, 0.0f);
}
