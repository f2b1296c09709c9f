#pragma once
// What the audio manager hands to its parameter interface: value and binary writes, the state text in both
// directions and the compact value snapshots of the MIDI programs. The parameter core implements it; engage
// points the audio manager at the core, and `setParameterInterface` may put another object in its place.

#include <cstdint>

class QV_ParameterInterfaceAccess {
public:
    virtual ~QV_ParameterInterfaceAccess() = default;

    // Overrides set the value (parameter numbering) and hand it on to the owning module.
    virtual void setValue(int32_t index, float value, float sampleRate) = 0;
    // Overrides set a parameter's binary data (length 0: its whole capacity).
    virtual void setComplex(int32_t index, const void* data, int32_t length) = 0;
    // Overrides return the patch text of the whole instance and its length; valid until the next state call.
    // Throwing is allowed: every caller at the plug-in boundary catches.
    virtual const char* writeState(int32_t* outLength, bool flag, void* extra) = 0;
    // Overrides read a state text (NUL-terminated at text[length]); a bad text leaves the state as it was.
    virtual void readState(const char* text, int32_t length, uint8_t flag) = 0;
    // Overrides return every value as a compact record list (ended by a zero size word, not counted in the
    // length), or null with length 0.
    virtual const uint8_t* getValueSnapshot(int32_t* outLength) = 0;
    // Overrides set every parameter a snapshot names.
    virtual void applySnapshot(const uint8_t* snapshot) = 0;
};
