/*
 * Holds the matrix's fixed data: kinds that index the parameter templates, display names indexed
 * by a parameter's value, and tables that map a position within a period to a scale step. Each row
 * of kScales pairs a period with one of those step tables.
 */
#pragma once
// Constant tables of the modulation matrix: parameter templates, value lists and quantisation scales.

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_ModMatrixTables {

inline constexpr int kCommonCount = 4;
inline constexpr int kKindCount = 7;
// In the matrix's parameter block the first value of kind k sits at 4 + 4k, so k_rectify, kind 4,
// begins at 20. Reordering the kinds breaks that match as well as the order of the template rows.
enum Kind : int32_t { k_dest, k_depth, k_curve, k_quantise, k_rectify, k_sampleHold, k_slew };

// "Active", "Source", "Via", "ViaDpt".
const QV_ParameterInfo& commonTemplate(int32_t index);
// One per kind, in kind order.
const QV_ParameterInfo& entryTemplate(int32_t kind);

inline constexpr QV_ValueName kActive[] = {"Off", "On"};
inline constexpr QV_ValueName kCurves[] = {"very compressed", "compressed", "none / linear", "expanded",
                                           "very expanded"};
inline constexpr QV_ValueName kQuantise[] = {
    "none",          "integer",         "steps of 2",   "steps of 3",   "steps of 4",
    "steps of 5",    "steps of 6",      "steps of 7 (fifths)",           "steps of 8",
    "steps of 9",    "steps of 10",     "steps of 11",  "steps of 12 (octaves)",
    "overtone series", "minor scale",   "minor chord",  "minor series", "major scale",
    "major chord",   "major series",    "fifths and octaves"};
inline constexpr QV_ValueName kRectify[] = {"none", "half wave +", "half wave -", "full wave +", "full wave -",
                                            "unipolarize"};
inline constexpr QV_ValueName kSlew[] = {"none", "fast", "smooth", "slow"};

// Position within the period -> scale step, for the scale and chord quantisations.
inline constexpr float kMinorScale[12] = {0, 0, 2, 3, 3, 5, 5, 7, 8, 8, 10, 10};
inline constexpr float kMajorScale[12] = {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11};
// Position 11 moves up to 12, the root of the next octave, while positions 7 to 10 fall back to 7.
inline constexpr float kMinorChord[12] = {0, 0, 0, 3, 3, 3, 3, 7, 7, 7, 7, 12};
inline constexpr float kMajorChord[12] = {0, 0, 0, 4, 4, 4, 4, 7, 7, 7, 7, 12};
inline constexpr float kFifthsOctaves[12] = {0, 0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 12};

// A position within a period of 7 reaches only the first seven entries of a table, so the minor
// series uses steps 0 and 3 and the major series 0 and 4.
struct Scale {
    int32_t period;
    const float* table;
};
// Quantise settings 14 to 20.
inline constexpr Scale kScales[7] = {{12, kMinorScale}, {12, kMinorChord}, {7, kMinorChord},    {12, kMajorScale},
                                     {12, kMajorChord}, {7, kMajorChord},  {12, kFifthsOctaves}};

}  // namespace QV_ModMatrixTables
