#pragma once
// Told about meter parameters whose values changed since the last poll. Plug-in interface objects implement it
// and set themselves on the parameter core.

#include <cstdint>

class QV_ParameterChangeListener {
public:
    virtual ~QV_ParameterChangeListener() = default;
    // Overrides forward the new value to the host; called on the audio thread, so they must not block.
    virtual void parameterChanged(int32_t id, float value) = 0;
};
