#pragma once
// What a voice's last wave table was made from. A wave update whose inputs have not changed since then keeps
// playing that table instead of running the effects and transforming the same cycle again.

#include <cstdint>

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

// One effect slot as an update ran it.
struct Y3O_SlotInputs {
    const Y3_OscFX* effect;  // null when the slot ran nothing
    float amount;
    FxSlotParameters values;
};

struct Y3O_WaveDelivery {
    const float* table;   // the table delivered last; null when nothing may be reused
    int32_t bandLimit;    // the first harmonic that table left out
    uint8_t dcBlock;
    float harmonicLimit;  // what the effects were given
    Y3O_SlotInputs slots[2];
};
