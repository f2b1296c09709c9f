#pragma once
// Files the product reads as it starts (skin texts, search and favourite lists, ...), opened so that whatever
// stands at the path cannot hold the start (see Platform::Darwin::RegularFile). Something other than a regular
// file is refused with one log line; a missing file is no error here.
#include <cstddef>
#include <optional>
#include <string>

#include "Platform/Darwin/RegularFile.h"

namespace QV_StartFile {

// Opens to read; a named pipe, a folder, a device or a socket at the path is refused and said in the log.
Platform::Darwin::RegularFile open(const std::string& path);

// The whole file; nothing when it is missing, refused, unreadable or larger than the limit.
std::optional<std::string> read(const std::string& path, size_t limit = size_t(16) << 20);

}  // namespace QV_StartFile
