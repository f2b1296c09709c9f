// The binary chunk list: one chunk per binary parameter that the patch text names, in table order.
#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/PatchState/QV_StatePendingMark.h"

namespace {

constexpr int32_t kHeaderSize = static_cast<int32_t>(sizeof(QV_BinaryChunkHeader));

uint32_t swap32(uint32_t v) { return __builtin_bswap32(v); }

// Words go through memcpy because a chunk can start at an address that is not a multiple of 4.
void swapWords(uint8_t* at, int32_t words) {
    for (int32_t k = 0; k < words; ++k) {
        uint32_t word;
        memcpy(&word, at + 4 * k, 4);
        word = swap32(word);
        memcpy(at + 4 * k, &word, 4);
    }
}

// Clears the length along with the null result, so a caller cannot pair a failed search with an
// old length.
uint8_t* invalidChunk(int32_t number, int32_t* outLength) {
    QV_STD::printMessage("FOUND INVALID BINARY CHUNK #%d\n", number);
    *outLength = 0;
    return nullptr;
}

}  // namespace

// Packs the chunks without gaps and without checking the destination's end, so its size must be
// settled beforehand. Capacities of 100 and 20 put the second header at 116 and need 152 bytes in
// all.
void QV_PatchState::writeBinaryChunks(uint8_t* destination) {
    using namespace QV_ParamFlag;
    int32_t count = core->stateParameterCount();
    QV_ParameterInfo* table = core->stateTable();
    uint8_t* at = destination;
    for (int32_t id = 0; table && id < count; ++id) {
        QV_ParameterInfo& record = table[id];
        // Exactly what the text writer named: the chunk numbers of its lines depend on it.
        if (!QV_ParamStyle::isBinary(record.style) || !(record.flags & k_statePending)) continue;
        if (record.flags & (k_hidden | k_displayOnly)) continue;
        QV_setStatePending(record, false);
        // For binary parameters maxValue holds the capacity in bytes. A negative one is cut to 0,
        // as it would turn into a huge size_t in the copies below.
        int32_t capacity = static_cast<int32_t>(record.maxValue);
        if (capacity < 0) capacity = 0;
        QV_BinaryChunkHeader header{QV_BinaryChunkHeader::kTag, capacity, record.minValue, record.defaultValue};
        memcpy(at, &header, kHeaderSize);
        const void* data = host->getParameterValueComplex(id);
        if (data) {
            // Copies the full capacity, not a used length, so the host's data must be at least
            // that long.
            memcpy(at + kHeaderSize, data, size_t(capacity));
        } else {
            // A missing chunk would shift every later chunk onto the wrong parameter.
            QV_STD::printMessage("dataPtr == NULL");
            memset(at + kHeaderSize, 0, size_t(capacity));
        }
        at += kHeaderSize + capacity;
    }
}

// Chunks vary in length, so the search walks from the first header and checks each one on the way.
// It may write to the list, which must therefore be modifiable.
uint8_t* QV_PatchState::findBinaryChunk(uint8_t* list, int32_t n, int32_t* outLength, bool headerOnly,
                                        int32_t blockSize) {
    *outLength = 0;
    if (!list) {
        QV_STD::printMessage("Binary Chunks are NULL!\n");
        return nullptr;
    }
    if (n < 0) return nullptr;
    // 64 bits keep the sums below from overflowing when a damaged header carries a length near the
    // 32-bit maximum.
    int64_t offset = 0;
    for (int32_t number = 0;; ++number) {
        // Running past the last chunk also ends here: in a 152-byte block with two chunks, asking
        // for n = 2 reaches offset 152 and is reported as invalid chunk 2.
        if (offset + kHeaderSize > blockSize) return invalidChunk(number, outLength);
        uint8_t* chunk = list + offset;
        QV_BinaryChunkHeader header;
        memcpy(&header, chunk, kHeaderSize);
        bool swapped = header.tag == QV_BinaryChunkHeader::kSwappedTag;
        if (swapped) {
            // Turns all four header fields in the block itself, tag included, so a later search
            // finds the native tag and does not turn them back.
            swapWords(chunk, 4);
            memcpy(&header, chunk, kHeaderSize);
        }
        if (header.tag != QV_BinaryChunkHeader::kTag || header.length < 0 ||
            offset + kHeaderSize + header.length > blockSize)
            return invalidChunk(number, outLength);
        // Done only after the length has been checked against the block. Whole words are turned;
        // with length 10 that is two words, and the last 2 bytes stay as they are.
        if (swapped && !headerOnly) swapWords(chunk + kHeaderSize, header.length / 4);
        if (number == n) {
            *outLength = header.length;
            return chunk + kHeaderSize;
        }
        offset += kHeaderSize + header.length;
    }
}
