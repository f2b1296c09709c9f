#pragma once
// MIDI Polyphonic Expression in front of the voices: while "Status" is On, channel 0 is the global channel and
// channels 1 … 15 are member channels. Member-channel bend, pressure and first controller source become
// per-channel expression events; other controller messages on member channels are swallowed; controller messages
// on the global channel are copied to every member channel. Off: every event passes unchanged.
//
// Audio thread: nothing here allocates, waits or locks (the copies live on the stack).

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class QV_MidiEvent;

// What the processor asks of its instance when "Status" switches.
class QV_IMPEHost {
public:
    virtual ~QV_IMPEHost() = default;
    // Overrides make the next render broadcast the engine reset.
    virtual void requestReset() = 0;
    // Overrides clear the expression module's per-voice state (nothing when there is no such module).
    virtual void clearExpressionState() = 0;
};

class QV_MPE_GlobalChannelProcessor : public QV_AudioObject {
public:
    static constexpr float kDefaultMemberBendRange = 48.0f;
    static constexpr uint32_t kModuleFlags = 0x20010;

    // The product makes it as "MPE: MPE"; host may be null (no reset requests, no expression module).
    QV_MPE_GlobalChannelProcessor(QV_AudioManServices* audioMan, const char* name, QV_IMPEHost* host);

    // The module's only parameter, "Status" (0 Off, 1 On), kept as an int in the parameter block.
    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 4; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t index) override;
    // The switch itself, with the new "Status" value.
    void parameterChanged(int32_t index, int32_t value);
    int32_t getStatus() const { return status_; }
    // Whether the member channels are treated as MPE (not the module activity of the base).
    bool isMpeActive() const { return active_; }
    float getMemberBendRange() const { return memberBendRange_; }
    void setMemberBendRange(float semitones) { memberBendRange_ = semitones; }
    // Clears the status-changed flag.
    void process(int32_t, int32_t, CircuitModule*, QV_ProcessBlock*) override { statusChanged_ = false; }
    bool hasStatusChanged() const { return statusChanged_; }
    void setSampleRate(QV_ProcessBlock* processBlock) override;

    // True when the event was swallowed (not passed on); otherwise whatever the links behind returned.
    bool processEvent(QV_MidiEvent& event, int32_t& timestamp);
    void sendResetEvents();

    bool receiveEvent(QV_MidiEvent& event, int32_t& timestamp) override { return processEvent(event, timestamp); }

private:
    bool mapChannels(const QV_MidiEvent& event, int32_t timestamp);

    QV_IMPEHost* host_;
    float memberBendRange_ = kDefaultMemberBendRange;
    bool active_ = false;
    bool statusChanged_ = false;
    int32_t status_ = 0;
};
