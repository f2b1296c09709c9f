#pragma once
// Follows registered-parameter-number sequences in the controller events and turns the pitch-bend
// sensitivity number (0, 0) into a pitch-bend-range event for the links behind it. Other numbers are followed
// only far enough to ignore their data entry. It never claims a record, so every controller still reaches
// the modules behind it.

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class QV_MIDI_RPNs : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x20010;
    static constexpr int32_t kNullNumber = 127;

    QV_MIDI_RPNs(QV_AudioManServices* audioMan, const char* name);

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override;

    int32_t channel = 0;
    int32_t rpnLsb = kNullNumber;
    int32_t rpnMsb = kNullNumber;
    int32_t dataLsb = -1;
    int32_t dataMsb = -1;

private:
    bool nullNumberSelected() const { return rpnMsb == kNullNumber && rpnLsb == kNullNumber; }
    // A controller on another channel abandons the sequence in progress.
    void followChannel(int32_t eventChannel);
    // Data entry applies only while a number is selected; `slot` is the data MSB or LSB it fills.
    void enterData(int32_t eventChannel, int32_t& slot, const char* format, int32_t n);
    void sendRange();
};
