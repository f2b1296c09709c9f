#pragma once
// The pitch of every MIDI note, read from the "[Tuning]" and "[Exact Tuning]" sections of a tuning text.

class QV_TuningTable {
public:
    static constexpr int kNotes = 128;
    // Highest pitch handed to the engine, in semitones above note 0.
    static constexpr float kMaxPitch = 150.0f;

    QV_TuningTable();

    // Resets to equal temperament (note n -> n), then applies "[Tuning]" and after it "[Exact Tuning]", so the
    // exact values win. Lines are "note N = cents"; ";" starts a comment and a line starting with "[" ends a
    // section. A note line whose value cannot be read logs "bad line! found vars: N" and changes nothing.
    void load(const char* text);

    // The note's pitch in semitones, at most kMaxPitch. Notes outside 0..127 read the nearest valid note.
    float getPitch(int note) const;

private:
    void readSection(const char* sectionText);

    float pitch_[kNotes];
};
