#pragma once
// The check of a whole state text before any of it is applied. The reader is tolerant line by line, so a text
// cut short or with damaged bytes would load half: the lines read are applied, the rest fall back to defaults,
// and the curves of the previous patch stay when the packed section fails, mixing two sounds. So what the text
// announces is verified first: the source tables hold the entries they declare, every packed section expands
// with a matching checksum to exactly the size its header gives and holds a whole chunk list, and every chunk a
// binary-data line names is there. A text that merely leaves lines out still passes.
//
// The lines carry no checksum: damage that turns one well-formed line into another cannot be seen here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace QV_PatchTextCheck {

// Whether the line `name` in the module section `section` sets a binary-data parameter (its value is a chunk
// number).
using ChunkLine = std::function<bool(std::string_view section, std::string_view name)>;

// Empty when the text may be read; otherwise why it is damaged. `length` bytes of `text` are looked at.
std::string check(const char* text, int32_t length, const ChunkLine& isChunkLine);

}  // namespace QV_PatchTextCheck
