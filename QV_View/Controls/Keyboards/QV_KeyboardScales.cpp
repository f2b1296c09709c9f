/*
 * Reads a step pattern from left to right as a running semitone position, marks each position
 * reached within the octave, and then moves the marks onto the root as bits.
 */
#include "QV_View/Controls/Keyboards/QV_KeyboardScales.h"

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_KeyboardScales {

const Scale kScales[kScaleCount] = {
    {"Chromatic", "H-H-H-H-H-H-H-H-H-H-H-H"},
    {"Minor", "W-H-W-W-H-W-W"},
    {"Melodic Minor", "W-H-W-W-W-W-H "},
    {"Harmonic Minor", "W-H-W-W-H-3H-H"},
    {"Minor Pentatonic", "3H-W-W-3H-W"},
    {"Blues", "3H-W-H-H-3H-W"},
    {"Major", "W-W-H-W-W-W-H"},
    {"Major Pentatonic", "W-W-3H-W-3H"},
    {"Phrygian Dominant", "H-3H-H-W-H-W-W"},
    {"Diminished", "H-W-H-W-H-W-H-W"},
    {"Dorian", "W-H-W-W-W-H-W"},
    {"Locrian", "H-W-W-H-W-W-W"},
    {"Lydian", "W-W-W-H-W-W-H"},
    {"Lydian Augmented", "W-W-W-W-H-W-H"},
    {"Mixolydian", "W-W-H-W-W-H-W"},
};

int32_t maskOf(const char* pattern, int root) {
    bool reached[13] = {true};
    int position = 0;
    int multiplier = 1;
    for (const char* c = pattern; c && *c; ++c) {
        if (position > 12) {
            QV_STD::printMessage("current > 12");
            break;
        }
        // A digit waits for the next step: in "3H" it makes the half step count 3 semitones, after
        // which the multiplier is 1 again.
        if (*c >= '2' && *c <= '9') {
            multiplier = *c - '0';
            continue;
        }
        if (*c != 'H' && *c != 'W') continue;
        position += (*c == 'W' ? 2 : 1) * multiplier;
        multiplier = 1;
        if (position <= 12) reached[position] = true;
    }
    if (!reached[12]) QV_STD::printMessage("ALERT! NotesSet[ 12 ] != 1");
    root = ((root % 12) + 12) % 12;
    // Positions wrap round the octave: "W-W-H-W-W-W-H" on root 2 sets bits 2, 4, 6, 7, 9, 11 and
    // 1, which is 0xAD6. Position 12 is the root again, so the loop stops at 11.
    int32_t mask = int32_t(1) << root;
    for (int k = 1; k < 12; ++k)
        if (reached[k]) mask |= int32_t(1) << ((root + k) % 12);
    return mask;
}

}  // namespace QV_KeyboardScales
