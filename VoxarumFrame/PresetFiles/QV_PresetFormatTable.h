#pragma once
// The preset file formats the product reads, in one table: each format and its extension. Whoever asks "is this a
// preset file" or "which format is this file" reads it here, and the state inside a native or VST 2 program file
// is found by one decoder. Callers keep their own way of reporting a file they cannot use.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace QV_PresetFormatTable {

enum class Format : uint8_t { Native, AudioUnit, VST2Program, VST3Preset, NKSSynth, NKSEffect, TFX };

struct Entry {
    Format format;
    const char* extension;  // with its dot
};

// Every preset format, in the order lists and menus name them.
inline constexpr std::array<Entry, 7> kFormats = {{
    {Format::Native, ".kfp"},
    {Format::AudioUnit, ".aupreset"},
    {Format::VST2Program, ".fxp"},
    {Format::VST3Preset, ".vstpreset"},
    {Format::NKSSynth, ".nksf"},
    {Format::NKSEffect, ".nksfx"},
    {Format::TFX, ".tfx"},
}};

// The format's extension, with its dot.
constexpr const char* extensionOf(Format format) {
    for (const Entry& entry : kFormats) {
        if (entry.format == format) return entry.extension;
    }
    return "";
}

// The format of an extension given with its dot (".fxp"), exact and case-sensitive; none for any other text.
std::optional<Format> formatOfExtension(std::string_view extension);

// A VST 2 program file (".fxp") starts with a header of this size; its chunk after it is the state.
inline constexpr size_t kProgramHeaderSize = 60;

struct StateBytes {
    const uint8_t* data;
    size_t size;
};
// The state inside a preset file of the native format (the whole file) or a VST 2 program (the chunk after the
// header). None when a program file is shorter than its header, or for a format that wraps its state otherwise.
std::optional<StateBytes> stateBytes(Format format, const uint8_t* file, size_t size);

}  // namespace QV_PresetFormatTable
