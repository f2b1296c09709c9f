#pragma once
// A VST 2 program file (".fxp") in its opaque-chunk form: a 60-byte header, all integers big-endian, then the
// patch text as the chunk. Hosts and other plug-ins read these files; the layout is theirs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace QV_VST_ProgramFile {

inline constexpr size_t kHeaderSize = QV_PresetFormatTable::kProgramHeaderSize;
inline constexpr size_t kNameField = 28;  // at most 27 characters and a zero
inline constexpr int32_t kByteSizeExcluded = 8;  // the byte size counts everything after itself

// The file for a program of that name (cut to 27 characters, "init" when empty) whose chunk is the state;
// empty without state or when the state would not fit a 32-bit size.
std::vector<uint8_t> wrap(const void* state, size_t stateSize, uint32_t pluginId, int32_t numParameters,
                          const std::string& programName);

}  // namespace QV_VST_ProgramFile
