#pragma once
// The range rule shared by every view kind.
#include <cstddef>
#include <optional>

namespace QV_FileView {

struct ViewRange {
    size_t offset;
    size_t length;
};

// None when the offset lies past the end of content of the given length.
inline std::optional<ViewRange> viewRange(size_t contentLength, size_t offset, size_t size) {
    if (offset == 0 && size == 0) return ViewRange{0, contentLength};
    if (offset > contentLength) return std::nullopt;
    if (size != 0 && size <= contentLength - offset) return ViewRange{offset, size};
    return ViewRange{offset, contentLength - offset};
}

}  // namespace QV_FileView
