/*
 * Holds the views that own their bytes, and the checksum shared by all views. The constructors
 * apply the common range rule first and create an implementation only for an accepted range.
 */
#include "VoxarumFrame/Filesystem/QV_FileView.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

#include "VoxarumFrame/Filesystem/QV_FileViewRange.h"

namespace QV_FileView {
namespace {

// Owns the container it views; Container is std::vector<uint8_t> or std::string.
template <typename Container>
class OwnedImpl : public Buffer::Impl {
public:
    // The range must already fit the content, since data() adds the offset unchecked.
    OwnedImpl(Container&& content, ViewRange range) : content_(std::move(content)), range_(range) {}
    const uint8_t* data() const override {
        return reinterpret_cast<const uint8_t*>(content_.data()) + range_.offset;
    }
    size_t size() const override { return range_.length; }

private:
    Container content_;
    ViewRange range_;
};

}  // namespace

class Buffered::Impl : public OwnedImpl<std::vector<uint8_t>> {
    using OwnedImpl::OwnedImpl;
};

class String::Impl : public OwnedImpl<std::string> {
    using OwnedImpl::OwnedImpl;
};

Buffered::Buffered(std::vector<uint8_t>&& bytes, size_t offset, size_t size) {
    // The length is read before the content is moved. With a rejected range nothing is moved and
    // the view stays empty.
    if (std::optional<ViewRange> range = viewRange(bytes.size(), offset, size))
        impl_ = std::make_unique<Impl>(std::move(bytes), *range);
}

String::String(std::string&& text, size_t offset, size_t size) {
    if (std::optional<ViewRange> range = viewRange(text.size(), offset, size))
        impl_ = std::make_unique<Impl>(std::move(text), *range);
}

uint32_t Buffer::crc32() const {
    const uint8_t* bytes = data();
    size_t left = size();
    // This call yields the start value 0, which is also the result for an empty view, whose null
    // data is never read.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib counts in 32 bits: views beyond 4 GiB are fed in pieces.
    constexpr size_t kPiece = size_t(1) << 30;
    while (left > 0) {
        size_t piece = std::min(left, kPiece);
        crc = ::crc32(crc, bytes, uInt(piece));
        bytes += piece;
        left -= piece;
    }
    return uint32_t(crc);
}

}  // namespace QV_FileView
