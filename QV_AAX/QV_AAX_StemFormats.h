#pragma once
// The channel configurations the AAX algorithm is described for, in description order: stem format, the
// engine slot each host channel goes to, and the meter tap ids.

#include <cstdint>

#include "Platform/aax/AAX_Description.h"
#include "Platform/aax/AAX_Types.h"

struct QV_AAX_StemLayout {
    int32_t format;
    int32_t channels;
    int32_t ordinal;         // stem ordinal of the wide-product Native ids
    const int8_t* slotOf;    // host channel -> engine slot (mono also feeds slot 1)
    const AAX_CTypeID* inputMeters;
    const AAX_CTypeID* outputMeters;
    const AAX_CTypeID* gainReductionMeters;
    AAX_CProcessProc process;
};

namespace QV_AAX_StemFormats {

inline constexpr int kCount = 8;
// Entry k - 1 is the k-channel format.
const QV_AAX_StemLayout& layout(int k);
// Null for an unknown format.
const QV_AAX_StemLayout* find(int32_t format);

}  // namespace QV_AAX_StemFormats

// The process procedures, one per stem format.
void AlgorithmProcess_Mono(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_Stereo(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_LCR(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_Quad(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_5_0(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_5_1(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_7_0_DTS(void* const instancesBegin[], const void* instancesEnd);
void AlgorithmProcess_7_1_DTS(void* const instancesBegin[], const void* instancesEnd);
