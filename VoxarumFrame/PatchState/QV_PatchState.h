#pragma once
// The parameter core's state code: the compact binary snapshot, the binary chunk list that carries binary
// parameters inside a state text, the patch text writer and the state text buffer with its packed section.
// One object per parameter core; it owns the buffers, which only grow, and whose contents stay valid until the
// next state operation.
//
// Threads: main thread only (state save and restore). Nothing here is locked.

#include <cstdint>

class QV_PatchStateCore;
class QV_ParameterCoreHost;

// One chunk header of the binary block; the data follows directly.
struct QV_BinaryChunkHeader {
    static constexpr uint32_t kTag = 0x51566263;  // "QVbc", stored in the machine's byte order
    static constexpr uint32_t kSwappedTag = 0x63625651;
    uint32_t tag;
    int32_t length;
    float minValue;
    float defaultValue;
};
static_assert(sizeof(QV_BinaryChunkHeader) == 16);

class QV_PatchState {
public:
    // Receives each piece of the patch text in order; it must copy what it keeps.
    using ReportProc = void (*)(QV_PatchStateCore* core, const char* text, void* user);

    static constexpr uint16_t kVersionRecordId = 0xFFFF;
    static constexpr uint16_t kFirstReservedId = 0xFFF1;
    static constexpr uint16_t kLastReservedId = 0xFFFE;
    static constexpr int32_t kCompactCapacity = 256 * 1024;
    static constexpr int32_t kLoadedRevision = 20354;
    static constexpr uint32_t kMessageStateText = 89;
    static constexpr uint32_t kMessageStateApplied = 90;
    static constexpr uint32_t kMessagePatchVersion = 99;
    static constexpr int32_t kOverridePrintBinaryState = 3;

    QV_PatchState(QV_PatchStateCore* core, QV_ParameterCoreHost* host);
    ~QV_PatchState();
    QV_PatchState(const QV_PatchState&) = delete;
    QV_PatchState& operator=(const QV_PatchState&) = delete;

    // Compact state: records {u16 length, u16 id, payload}, little-endian, ended by a zero length.
    const uint8_t* getCompactState(int32_t* outSize);
    void setCompactState(const uint8_t* data);
    void setPatchVersion(int32_t version, bool quiet);
    int32_t getPatchVersion() const { return patchVersion; }

    // Writes one chunk per binary parameter the text writer marked, in table order, and clears the marks.
    // `destination` holds binaryDataSize bytes.
    void writeBinaryChunks(uint8_t* destination);
    // The data of chunk n of a block of blockSize bytes, and its length; null when there is no such chunk.
    // Chunks written in the other byte order are turned round in place (data only unless headerOnly).
    static uint8_t* findBinaryChunk(uint8_t* list, int32_t n, int32_t* outLength, bool headerOnly,
                                    int32_t blockSize);

    // The patch text of the current settings, piece by piece.
    void createSetting(ReportProc report, void* user);
    // Builds the state text (first line, patch text, packed section) and returns it; valid until the next call.
    const char* getStateInfo(int32_t* outLength, int32_t projectFlag, const char* firstLine);
    // Frees the state text and the packing scratch; the next getStateInfo allocates them again.
    void releaseStateText();

    int32_t getBinaryDataSize() const { return binaryDataSize; }
    void setBinaryDataSize(int32_t size) { binaryDataSize = size; }

    // Converts an old 8-bit text to UTF-8 in place, dropping characters from its end until the result is
    // shorter than byteLimit.
    static void convertLegacyText(char* text, int32_t byteLimit, int32_t codePage);

private:
    bool growStateBuffer(int32_t estimate, int32_t packedBound);
    void dumpBinaryState(int32_t length);

    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
    int32_t patchVersion = 0;
    int32_t binaryDataSize = 0;
    char* stateBuffer = nullptr;
    int32_t stateLength = 0;    // the estimate the buffer was sized for
    int64_t stateCapacity = 0;  // bytes behind stateBuffer
    uint8_t* scratch = nullptr;
    int32_t scratchCapacity = 0;
};
