#pragma once
// What a voice's last wave table was made from. A wave update whose inputs have not changed since then keeps
// playing that table instead of transforming the same cycle again.

#include <cstdint>

struct Y3O_WaveDelivery {
    const float* table;  // the table delivered last; null when nothing may be reused
    int32_t bandLimit;   // the first harmonic that table left out
    uint8_t dcBlock;
};
