// The binary property-list form: "bplist00", the objects, a table of object offsets and a 32-byte trailer that
// gives the widths of offsets and object references, the object count, the top object and where the table is.
// Every offset, reference and length is checked against the bytes before it is used.
#include <cstring>

#include "Platform/CoreFoundation/PropertyList.h"

namespace QV_PropertyList {
namespace {

constexpr size_t kMagicSize = 8;
constexpr size_t kTrailerSize = 32;

enum Marker : uint8_t { kInt = 0x1, kData = 0x4, kASCII = 0x5, kUTF16 = 0x6, kDict = 0xD };

class BinaryReader {
public:
    BinaryReader(const uint8_t* bytes_, size_t size_) : bytes(bytes_), size(size_) {}

    // Checks the trailer and the offset table; false when they do not fit the bytes.
    bool open(std::string& error) {
        if (size < kMagicSize + kTrailerSize) return fail(error, "file too short");
        const uint8_t* trailer = bytes + size - kTrailerSize;
        offsetWidth = trailer[6];
        refWidth = trailer[7];
        objectCount = readBE(trailer + 8, 8);
        topObject = readBE(trailer + 16, 8);
        tableOffset = readBE(trailer + 24, 8);
        const size_t objectsEnd = size - kTrailerSize;
        if (offsetWidth < 1 || offsetWidth > 8 || refWidth < 1 || refWidth > 8)
            return fail(error, "bad trailer widths");
        if (tableOffset < kMagicSize || tableOffset > objectsEnd || objectCount == 0 ||
            objectCount > (objectsEnd - tableOffset) / offsetWidth || topObject >= objectCount)
            return fail(error, "bad offset table");
        return true;
    }

    uint64_t top() const { return topObject; }

    // Where an object starts; 0 when its offset lies outside the object area.
    size_t objectStart(uint64_t index) const {
        if (index >= objectCount) return 0;
        const uint64_t offset = readBE(bytes + tableOffset + index * offsetWidth, offsetWidth);
        return offset >= kMagicSize && offset < tableOffset ? size_t(offset) : 0;
    }

    // The object's marker and its length (element count or byte count), with the start of its payload.
    bool readHeader(size_t at, uint8_t& type, uint64_t& length, size_t& payload) const {
        if (at == 0 || at >= tableOffset) return false;
        type = bytes[at] >> 4;
        length = bytes[at] & 0x0F;
        payload = at + 1;
        if (length != 0x0F) return true;
        // A long length follows as an integer object.
        if (payload >= tableOffset || (bytes[payload] >> 4) != kInt) return false;
        const size_t width = size_t(1) << (bytes[payload] & 0x0F);
        if (width > 8 || payload + 1 + width > tableOffset) return false;
        length = readBE(bytes + payload + 1, width);
        payload += 1 + width;
        return true;
    }

    bool fits(size_t payload, uint64_t count, size_t width) const {
        return payload <= tableOffset && count <= (tableOffset - payload) / width;
    }

    uint64_t reference(size_t at) const { return readBE(bytes + at, refWidth); }
    size_t referenceWidth() const { return refWidth; }

    bool isKey(uint64_t index, const char* key) const {
        uint8_t type;
        uint64_t length;
        size_t payload;
        if (!readHeader(objectStart(index), type, length, payload)) return false;
        const size_t keyLength = std::strlen(key);
        if (length != keyLength) return false;
        if (type == kASCII) return fits(payload, length, 1) && std::memcmp(bytes + payload, key, keyLength) == 0;
        if (type != kUTF16 || !fits(payload, length, 2)) return false;
        for (size_t i = 0; i < keyLength; ++i) {
            if (bytes[payload + 2 * i] != 0 || bytes[payload + 2 * i + 1] != uint8_t(key[i])) return false;
        }
        return true;
    }

    const uint8_t* at(size_t offset) const { return bytes + offset; }

private:
    static uint64_t readBE(const uint8_t* at, size_t count) {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) value = value << 8 | at[i];
        return value;
    }
    static bool fail(std::string& error, const char* why) {
        error = why;
        return false;
    }

    const uint8_t* bytes;
    size_t size;
    size_t offsetWidth = 0;
    size_t refWidth = 0;
    uint64_t objectCount = 0;
    uint64_t topObject = 0;
    uint64_t tableOffset = 0;
};

}  // namespace

DictionaryData readBinaryDictionaryData(const uint8_t* bytes, size_t size, const char* key) {
    DictionaryData result;
    if (!bytes || !key || size > kMaxInputSize) return result;
    if (size < kMagicSize || std::memcmp(bytes, "bplist00", kMagicSize) != 0) {
        result.error = "not a binary property list";
        return result;
    }
    BinaryReader reader(bytes, size);
    if (!reader.open(result.error)) return result;

    uint8_t type;
    uint64_t count;
    size_t payload;
    if (!reader.readHeader(reader.objectStart(reader.top()), type, count, payload) || type != kDict) {
        result.error = "top object is no dictionary";
        return result;
    }
    const size_t refWidth = reader.referenceWidth();
    if (!reader.fits(payload, count, 2 * refWidth)) {
        result.error = "dictionary runs past its bytes";
        return result;
    }
    result.decoded = true;
    for (uint64_t i = 0; i < count; ++i) {
        if (!reader.isKey(reader.reference(payload + i * refWidth), key)) continue;
        const uint64_t value = reader.reference(payload + (count + i) * refWidth);
        uint8_t valueType;
        uint64_t length;
        size_t data;
        if (reader.readHeader(reader.objectStart(value), valueType, length, data) && valueType == kData &&
            reader.fits(data, length, 1))
            result.data.emplace(reader.at(data), reader.at(data) + length);
        return result;
    }
    return result;
}

}  // namespace QV_PropertyList
