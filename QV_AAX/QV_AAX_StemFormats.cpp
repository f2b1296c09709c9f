/*
 * Fixed tables that describe eight channel configurations, from mono to 7.1, for the AAX
 * algorithm. Each row of the layout table ties a stem format to its channel count, slot map, three
 * meter id lists and process procedure. A caller that knows the channel count indexes the table
 * through layout, and one that holds a stem format searches it through find. Both hand out rows
 * with static storage, so the results stay valid and nobody frees them.
 */
#include "QV_AAX/QV_AAX_StemFormats.h"

namespace {

// The array reference accepts exactly four characters plus the terminator, so an id of the wrong
// length does not compile. Short ids are therefore padded with spaces, as in "GR  ".
constexpr AAX_CTypeID id(const char (&text)[5]) { return AAX_fourCC(text); }

// The engine sees left, right, centre, then LFE, then the surround channels.
const int8_t kMonoSlots[] = {0};
const int8_t kStereoSlots[] = {0, 1};
const int8_t kLcrSlots[] = {0, 2, 1};
const int8_t kQuadSlots[] = {0, 1, 2, 3};
const int8_t k50Slots[] = {0, 2, 1, 3, 4};
// The index is the host channel and the value the engine slot. The meter ids below give the host
// order L, C, R, Ls, Rs, LFE, so host channel 1 (centre) goes to slot 2 and host channel 5 (LFE)
// to slot 3, which moves the surrounds to 4 and 5.
const int8_t k51Slots[] = {0, 2, 1, 4, 5, 3};
const int8_t k70Slots[] = {0, 2, 1, 3, 4, 5, 6};
const int8_t k71Slots[] = {0, 2, 1, 4, 5, 6, 7, 3};

const AAX_CTypeID kMonoIn[] = {id("MIn ")};
const AAX_CTypeID kMonoOut[] = {id("MOut")};
const AAX_CTypeID kMonoGr[] = {id("GR  ")};
const AAX_CTypeID kStereoIn[] = {id("InL "), id("InR ")};
const AAX_CTypeID kStereoOut[] = {id("OutL"), id("OutR")};
const AAX_CTypeID kStereoGr[] = {id("GR L"), id("GR R")};
const AAX_CTypeID kLcrIn[] = {id("InL "), id("InC "), id("InR ")};
const AAX_CTypeID kLcrOut[] = {id("OutL"), id("OutC"), id("OutR")};
const AAX_CTypeID kLcrGr[] = {id("GR L"), id("GR C"), id("GR R")};
const AAX_CTypeID kQuadIn[] = {id("InL "), id("InR "), id("inSl"), id("inSr")};
const AAX_CTypeID kQuadOut[] = {id("OutL"), id("OutR"), id("OuSl"), id("OuSr")};
const AAX_CTypeID kQuadGr[] = {id("GR L"), id("GR R"), id("GRSl"), id("GRSr")};
const AAX_CTypeID k50In[] = {id("InL "), id("InC "), id("InR "), id("inSl"), id("inSr")};
const AAX_CTypeID k50Out[] = {id("OutL"), id("OutC"), id("OutR"), id("OuSl"), id("OuSr")};
const AAX_CTypeID k50Gr[] = {id("GR L"), id("GR C"), id("GR R"), id("GRSl"), id("GRSr")};
const AAX_CTypeID k51In[] = {id("InL "), id("InC "), id("InR "), id("inSl"), id("inSr"), id("inLF")};
const AAX_CTypeID k51Out[] = {id("OutL"), id("OutC"), id("OutR"), id("OuSl"), id("OuSr"), id("OuLF")};
const AAX_CTypeID k51Gr[] = {id("GR L"), id("GR C"), id("GR R"), id("GRSl"), id("GRSr"), id("GRLF")};
const AAX_CTypeID k70In[] = {id("InL "), id("InC "), id("InR "), id("inSl"), id("inSr"), id("iSsl"), id("iSsr")};
const AAX_CTypeID k70Out[] = {id("OutL"), id("OutC"), id("OutR"), id("OuSl"), id("OuSr"), id("oSsl"), id("oSsr")};
const AAX_CTypeID k70Gr[] = {id("GR L"), id("GR C"), id("GR R"), id("GRSl"), id("GRSr"), id("gSsl"), id("gSsr")};
const AAX_CTypeID k71In[] = {id("InL "), id("InC "), id("InR "), id("inSl"),
                             id("inSr"), id("iSsl"), id("iSsr"), id("inLF")};
const AAX_CTypeID k71Out[] = {id("OutL"), id("OutC"), id("OutR"), id("OuSl"),
                              id("OuSr"), id("oSsl"), id("oSsr"), id("OuLF")};
const AAX_CTypeID k71Gr[] = {id("GR L"), id("GR C"), id("GR R"), id("GRSl"),
                             id("GRSr"), id("gSsl"), id("gSsr"), id("GRLF")};

// Rows must stay sorted by channel count without gaps, because layout finds a row by position
// alone.
const QV_AAX_StemLayout kLayouts[QV_AAX_StemFormats::kCount] = {
    {AAX_eStemFormat_Mono, 1, 0, kMonoSlots, kMonoIn, kMonoOut, kMonoGr, AlgorithmProcess_Mono},
    {AAX_eStemFormat_Stereo, 2, 1, kStereoSlots, kStereoIn, kStereoOut, kStereoGr, AlgorithmProcess_Stereo},
    {AAX_eStemFormat_LCR, 3, 2, kLcrSlots, kLcrIn, kLcrOut, kLcrGr, AlgorithmProcess_LCR},
    {AAX_eStemFormat_Quad, 4, 4, kQuadSlots, kQuadIn, kQuadOut, kQuadGr, AlgorithmProcess_Quad},
    {AAX_eStemFormat_5_0, 5, 5, k50Slots, k50In, k50Out, k50Gr, AlgorithmProcess_5_0},
    {AAX_eStemFormat_5_1, 6, 6, k51Slots, k51In, k51Out, k51Gr, AlgorithmProcess_5_1},
    {AAX_eStemFormat_7_0_DTS, 7, 11, k70Slots, k70In, k70Out, k70Gr, AlgorithmProcess_7_0_DTS},
    {AAX_eStemFormat_7_1_DTS, 8, 12, k71Slots, k71In, k71Out, k71Gr, AlgorithmProcess_7_1_DTS},
};

}  // namespace

// k must be 1 to 8; it is not checked. For example, k = 6 reads row 5, the 5.1 layout.
const QV_AAX_StemLayout& QV_AAX_StemFormats::layout(int k) { return kLayouts[k - 1]; }

// Compares the format field row by row, so this lookup does not depend on the row order.
const QV_AAX_StemLayout* QV_AAX_StemFormats::find(int32_t format) {
    for (const QV_AAX_StemLayout& l : kLayouts)
        if (l.format == format) return &l;
    return nullptr;
}
