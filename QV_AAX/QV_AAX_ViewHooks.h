#pragma once
// What the AAX effect calls on a registered editor: its view interface, which registers itself through
// custom data only when it runs in the effect's process.

#include <cstdint>

class QV_AAX_ViewHooks {
public:
    virtual ~QV_AAX_ViewHooks() = default;
    // A parameter the host does not automate changed in the engine (full-list index).
    virtual void viewParameterChanged(int32_t index, const float* value, int32_t flags) = 0;
    // The patch or its name changed.
    virtual void viewPresetChanged() = 0;
};
