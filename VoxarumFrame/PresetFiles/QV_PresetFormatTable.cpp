#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace QV_PresetFormatTable {

std::optional<Format> formatOfExtension(std::string_view extension) {
    for (const Entry& entry : kFormats) {
        if (extension == entry.extension) return entry.format;
    }
    return std::nullopt;
}

std::optional<StateBytes> stateBytes(Format format, const uint8_t* file, size_t size) {
    switch (format) {
        case Format::Native: return StateBytes{file, size};
        case Format::VST2Program:
            if (size < kProgramHeaderSize) return std::nullopt;
            return StateBytes{file + kProgramHeaderSize, size - kProgramHeaderSize};
        default: return std::nullopt;
    }
}

}  // namespace QV_PresetFormatTable
