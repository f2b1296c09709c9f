#include "VoxarumFrame/DSP/QV_TuningTable.h"

#include <algorithm>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_TextScanner.h"

namespace {
constexpr int kMaxLineLength = 512;

const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}
}  // namespace

QV_TuningTable::QV_TuningTable() {
    for (int note = 0; note < kNotes; ++note) pitch_[note] = float(note);
}

void QV_TuningTable::load(const char* text) {
    for (int note = 0; note < kNotes; ++note) pitch_[note] = float(note);
    if (text == nullptr) return;
    static const char kTuning[] = "[Tuning]";
    static const char kExactTuning[] = "[Exact Tuning]";
    if (const char* section = std::strstr(text, kTuning)) readSection(section + sizeof kTuning - 1);
    if (const char* section = std::strstr(text, kExactTuning)) readSection(section + sizeof kExactTuning - 1);
}

void QV_TuningTable::readSection(const char* sectionText) {
    QV_TextScanner scanner(sectionText, false);
    char buffer[kMaxLineLength + 1];
    while (scanner.nextLine(buffer, kMaxLineLength) != 0) {
        const char* line = skipBlanks(buffer);
        if (*line == ';') continue;
        if (*line == '[') return;

        // The five characters of "note " are skipped, not compared; lines that yield no valid note are others'.
        int note = -1;
        QV_STD::SScanfText(line, "note %d", &note);
        if (note < 0 || note >= kNotes) continue;

        // A note without "=" has no value at all: a bad line, like one whose value is empty.
        const char* equals = std::strchr(line, '=');
        float cents = 0.0f;
        int found = equals != nullptr ? QV_STD::SScanfText(skipBlanks(equals + 1), "%f", &cents) : 0;
        if (found == 1) {
            pitch_[note] = float(cents * 0.01);  // cents to semitones
        } else {
            QV_STD::printMessage("bad line! found vars: %d", found);
        }
    }
}

float QV_TuningTable::getPitch(int note) const {
    return std::min(pitch_[std::clamp(note, 0, kNotes - 1)], kMaxPitch);
}
