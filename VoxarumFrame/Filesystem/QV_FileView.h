#pragma once
// Read-only views of bytes behind one move-only handle: a memory-mapped file, a byte vector or a text handed
// over by move. A view that could not be made is empty (no data, size 0).
//
// Range of a view over content of length L, for offset O and size S: O = 0 and S = 0 is everything; O > L is
// rejected; S != 0 with O + S <= L is [O, O + S); anything else runs from O to the end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QV_FileView {

class Buffer {
public:
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual const uint8_t* data() const = 0;
        virtual size_t size() const = 0;
    };

    Buffer() = default;
    Buffer(Buffer&&) noexcept = default;
    Buffer& operator=(Buffer&&) noexcept = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer() = default;

    const uint8_t* data() const { return impl_ ? impl_->data() : nullptr; }
    const uint8_t* dataConst() const { return data(); }
    size_t size() const { return impl_ ? impl_->size() : 0; }
    // Standard CRC-32 of the whole view; 0 for an empty one.
    uint32_t crc32() const;

protected:
    std::unique_ptr<Impl> impl_;
};

class FileMap : public Buffer {
public:
    class Impl;
    explicit FileMap(const std::string& path, size_t offset = 0, size_t size = 0);
};

class Buffered : public Buffer {
public:
    class Impl;
    explicit Buffered(std::vector<uint8_t>&& bytes, size_t offset = 0, size_t size = 0);
};

class String : public Buffer {
public:
    class Impl;
    explicit String(std::string&& text, size_t offset = 0, size_t size = 0);
};

}  // namespace QV_FileView
