#pragma once
// The sync values that swing bases and tempo-synced modules index, as cycles per quarter note, in the order
// of their names "1/64" ... "8/1" (straight, dotted, triplet, then whole-bar multiples).

inline constexpr int kQV_SyncRateCount = 24;

inline constexpr double kQV_SyncRates[kQV_SyncRateCount] = {
    16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25,                  // 1/64 1/32 1/16 1/8 1/4 1/2 1/1
    16.0 / 3, 8.0 / 3, 4.0 / 3, 2.0 / 3, 1.0 / 3,         // 1/32 dot ... 1/2 dot
    6.0, 3.0, 1.5, 0.75, 0.375,                           // 1/16 trip ... 1/1 trip
    1.0 / 8, 1.0 / 12, 1.0 / 16, 1.0 / 20, 1.0 / 24, 1.0 / 28, 1.0 / 32,  // 2/1 ... 8/1
};
