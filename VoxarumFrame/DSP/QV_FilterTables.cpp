/*
 * Hands every caller a reference to the same zero-filled vector.
 */
#include "VoxarumFrame/DSP/QV_FilterTables.h"

const std::vector<uint8_t>& kQV_ZeroBytes() {
    static const std::vector<uint8_t> bytes(256, 0);
    return bytes;
}
