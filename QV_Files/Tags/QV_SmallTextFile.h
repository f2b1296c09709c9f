#pragma once
// Small texts (definition and mapping files) are read into memory whole: a mapped file that shrinks while it is
// read would crash the host.
#include <cstddef>
#include <string>
#include <string_view>

#include "VoxarumFrame/Filesystem/QV_FileView.h"

namespace QV_FileView {

// The whole file; a file that cannot be read or is larger than the limit throws std::runtime_error.
Buffered readSmallFile(const std::string& path, size_t limit = size_t(16) << 20);

inline std::string_view textOf(const Buffer& buffer) {
    return {reinterpret_cast<const char*>(buffer.data()), buffer.size()};
}

}  // namespace QV_FileView
