#pragma once
// The data value of the oscillator's wave-file parameter as the file selector and the engine exchange it: the
// selector asks for a file (or for unloading), the engine answers with where the file came from and what is
// loaded. The engine's own loader keeps a shorter record of its own; this one is the parameter's 624 bytes.
#include <cstdint>
#include <cstring>
#include <string>

struct QV_WaveReferenceRecord {
    static constexpr size_t kTextSize = 512;
    // Requests of the editor.
    static constexpr int32_t kUnload = 0, kLoadWavetable = 2, kLoadProfile = 7;
    // Sources the engine reports (any other value: a normal file).
    static constexpr int32_t kNotFound = 0, kPresetDirectory = 3, kEmbedded = 6;
    // Statuses the engine reports.
    static constexpr int32_t kFormula = 3, kNothingLoaded = 4, kProfileLoaded = 5;

    char text[kTextSize] = {};  // the path relative to the standard folder, or a formula; NUL-terminated
    char tag[4] = {'r', 'D', 'F', 'S'};
    uint8_t reserved[8] = {};
    int32_t source = 0;  // a request when sent, a source when received
    int32_t status = 0;
    uint8_t rest[92] = {};

    // The text up to its NUL, or all 512 bytes when an engine record has none.
    std::string textString() const { return std::string(text, strnlen(text, kTextSize)); }
    // A request record; false (the record untouched) when the text does not fit with its NUL.
    bool setText(const std::string& value) {
        if (value.size() >= kTextSize) return false;
        std::memset(text, 0, kTextSize);
        std::memcpy(text, value.data(), value.size());
        return true;
    }
};
static_assert(sizeof(QV_WaveReferenceRecord) == 624, "the parameter's data block");
static_assert(offsetof(QV_WaveReferenceRecord, source) == 524 && offsetof(QV_WaveReferenceRecord, status) == 528);
