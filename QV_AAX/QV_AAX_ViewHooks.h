#pragma once
// What the AAX effect calls on a registered editor. The editor's view interface implements it once an AAX
// editor exists on this platform; until then nothing registers.

#include <cstdint>

class QV_AAX_ViewHooks {
public:
    virtual ~QV_AAX_ViewHooks() = default;
    // A parameter the host does not automate changed in the engine (full-list index).
    virtual void extern_setParameter(int32_t index, const float* value, int32_t flags) = 0;
    // The patch or its name changed.
    virtual void presentPresetChanged() = 0;
};
