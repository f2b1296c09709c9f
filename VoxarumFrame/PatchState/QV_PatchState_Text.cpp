// The state text buffer: an optional first line, the patch text and the packed section with the binary
// block, built in a buffer of the parameter core that only grows.
#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace {

constexpr const char* kPatchTextAllocationSite = "VoxarumFrame/QV_PatchState";
// The number after the four dollar signs is the size of the binary block before packing.
// QV_PatchTextLayout::forEachPackedSection looks for this marker and number, so the two must
// change together.
constexpr const char* kSectionHeader =
    "\n\n// Section for ugly compressed binary Data\n// DON'T TOUCH THIS\n\n$$$$%d\n";
constexpr int32_t kMinimumScratch = 16384;
constexpr int32_t kPatchTextUserDomain = 0;
constexpr int kMakerFolderKind = 8;
constexpr int32_t kDumpBytesPerLine = 32;

void* allocateTextMemory(int64_t bytes) {
    return QV_MemoryRecord::allocate(size_t(bytes), 16, kPatchTextAllocationSite, __LINE__);
}

void releaseTextMemory(void* memory) {
    if (memory) QV_MemoryRecord::free(memory, kPatchTextAllocationSite, __LINE__);
}

// The measuring twin of appendPiece: both are handed to createSetting, once to learn the length
// and once to write.
void countPiece(QV_PatchStateCore*, const char* text, void* user) { *static_cast<int64_t*>(user) += strlen(text); }

// Appends behind the text already in the zero-filled buffer, never past its end.
struct Appender {
    char* buffer;
    int64_t used;
    int64_t capacity;
};

// Writes no terminator; the text ends at the zeros growStateBuffer left behind it. One byte of the
// capacity is held back for that, and a piece that does not fit is cut.
void appendPiece(QV_PatchStateCore*, const char* text, void* user) {
    Appender* target = static_cast<Appender*>(user);
    int64_t length = static_cast<int64_t>(strlen(text));
    int64_t room = target->capacity - 1 - target->used;
    if (length > room) length = room > 0 ? room : 0;
    memcpy(target->buffer + target->used, text, size_t(length));
    target->used += length;
}

}  // namespace

QV_PatchState::QV_PatchState(QV_PatchStateCore* coreArg, QV_ParameterCoreHost* hostArg)
    : core(coreArg), host(hostArg) {}

QV_PatchState::~QV_PatchState() {
    releaseTextMemory(stateBuffer);
    releaseTextMemory(scratch);
}

// Pointers returned earlier by getStateInfo or getCompactState end here. Lengths and capacities go
// to 0 with the pointers, so that the next growStateBuffer allocates anew.
void QV_PatchState::releaseStateText() {
    releaseTextMemory(stateBuffer);
    stateBuffer = nullptr;
    stateLength = 0;
    stateCapacity = 0;
    releaseTextMemory(scratch);
    scratch = nullptr;
    scratchCapacity = 0;
}

// Makes the buffer ready for a new text; the old contents are not carried over. stateLength is the
// part that gets cleared, stateCapacity the memory behind it: an estimate of 1000 with a packed
// bound of 3000 allocates 4000 bytes and clears 1000.
bool QV_PatchState::growStateBuffer(int32_t estimate, int32_t packedBound) {
    // The memory holds four times the estimate, and never less than the largest text that can be written.
    int64_t capacity = 4 * int64_t(estimate);
    if (capacity < packedBound) capacity = packedBound;
    if (stateLength < estimate || stateCapacity < capacity) {
        releaseTextMemory(stateBuffer);
        stateBuffer = static_cast<char*>(allocateTextMemory(capacity));
        stateCapacity = stateBuffer ? capacity : 0;
        stateLength = stateBuffer ? estimate : 0;
    }
    // Clearing is needed on reuse as well: the writers depend on zeros behind what they write, and
    // an older, longer text would otherwise show through.
    if (stateBuffer) memset(stateBuffer, 0, size_t(stateLength));
    return stateBuffer != nullptr;
}

// Runs createSetting twice, first to measure and then to write, and puts the packed block behind
// the text when there is one. The returned text belongs to this object. If memory runs out it
// returns null with length 0, and the closing broadcast is still sent.
const char* QV_PatchState::getStateInfo(int32_t* outLength, int32_t projectFlag, const char* firstLine) {
    core->broadcast(kMessageStateText, 0);
    int32_t format = core->patchFormat();

    binaryDataSize = 0;
    int64_t measured = 0;
    createSetting(countPiece, &measured);
    int64_t firstLineLength = firstLine ? int64_t(strlen(firstLine)) : 0;
    // Counts the text, its zero and the first line with its line break, then rounds up to four
    // when the format is not negative. A text of 10 bytes without a first line gives 11, rounded
    // to 12.
    int64_t b = measured + 1 + (firstLine ? firstLineLength + 1 : 0);
    if (format >= 0 && b % 4) b += 4 - b % 4;
    int64_t estimate = b + int64_t(binaryDataSize) * (format != 0 ? 2 : 1);

    char header[160];
    int headerLength = QV_STD::snprintf(header, sizeof header, kSectionHeader, binaryDataSize);
    // The section starts on the text's last counted byte, hence b - 1; the 2 is for the line break
    // and zero behind the packed text.
    int64_t packedEnd = b - 1 + headerLength + compressedTextBound(binaryDataSize) + 2;
    if (!growStateBuffer(static_cast<int32_t>(estimate), static_cast<int32_t>(packedEnd))) {
        *outLength = 0;
        core->broadcast(kMessageStateText, 1);
        return nullptr;
    }

    Appender appender{stateBuffer, 0, stateCapacity};
    if (firstLine) {
        memcpy(stateBuffer, firstLine, size_t(firstLineLength));
        stateBuffer[firstLineLength] = '\n';
        appender.used = firstLineLength + 1;
    }
    // The measuring pass left its total here, so it is reset before the second pass and both start
    // from 0.
    binaryDataSize = 0;
    createSetting(appendPiece, &appender);

    if (binaryDataSize > 0 && (format >= 0 || core->selectedModule())) {
        int64_t blockSize = binaryDataSize;
        // The scratch block is kept between calls and replaced only when it is below five times
        // the block or below 16384 bytes: a block of 1000 gets 16384, one of 4000 gets 20000.
        if (scratchCapacity < 5 * blockSize || scratchCapacity <= kMinimumScratch - 1) {
            releaseTextMemory(scratch);
            int64_t size = 5 * blockSize > kMinimumScratch ? 5 * blockSize : kMinimumScratch;
            scratch = static_cast<uint8_t*>(allocateTextMemory(size));
            scratchCapacity = scratch ? static_cast<int32_t>(size) : 0;
        }
        memset(scratch, 0, size_t(blockSize));
        writeBinaryChunks(scratch);

        // Starting at b - 1 overwrites the last zero before the section. In the example of 10
        // bytes rounded to 12, the header begins at byte 11 and the loop below turns byte 10 into
        // a line break; a zero left there would end the text before its packed section.
        char* section = stateBuffer + b - 1;
        headerLength = QV_STD::snprintf(section, sizeof header, kSectionHeader, binaryDataSize);
        if (binaryDataSize > 2 * estimate - (b - 1 + headerLength)) QV_STD::printMessage("WARNING! This may crash");
        int n = compressBinaryText(section + headerLength, scratch, binaryDataSize);
        section[headerLength + n] = '\n';
        section[headerLength + n + 1] = 0;
        // The padding before the header is still zero: turn it into blank lines so the text runs on.
        for (int64_t k = b - 1 - 8; k < b - 1; ++k)
            if (k >= 0 && stateBuffer[k] == 0) stateBuffer[k] = '\n';
        *outLength = static_cast<int32_t>(b + headerLength + n + 2);
    } else {
        *outLength = static_cast<int32_t>(estimate);
    }

    if (host->getPreferenceFlag(kOverridePrintBinaryState)) dumpBinaryState(*outLength);
    core->broadcast(kMessageStateText, 1);
    return stateBuffer;
}

void QV_PatchState::dumpBinaryState(int32_t length) {
#ifdef NDEBUG
    // A preset can switch this on; release builds never write files for it.
    (void)length;
#else
    QV_STD::printMessage("kQV_Override_PrintBinaryState");
    const QV_ProcessDescription* info = host->getPluginInfo();
    if (!info) return;
    std::optional<boost::filesystem::path> folder;
    if (!QV_getProductDirectory(folder, kMakerFolderKind, kPatchTextUserDomain, info, 0)) return;
    // The name field may fill its array without a zero, so strnlen limits the read. The version
    // goes into the file name in hexadecimal.
    std::string name = fmt::format("{}.{:X}.state.h", std::string(info->name, strnlen(info->name, sizeof info->name)),
                                   info->Version);
    FILE* file = std::fopen((*folder / name).string().c_str(), "wb");
    if (!file) {
        QV_STD::printMessage("can't do that file thing\n");
        return;
    }
    QV_STD::printMessage("\n\nBINARY STATE\n\n");
    std::fprintf(file, "int initStateSize = %d;\n\n", length);
    std::fputs("char init_state[] = {\n", file);
    for (int32_t i = 0; i < length; ++i) {
        if (i % kDumpBytesPerLine == 0) std::fputc('\n', file);
        // Bytes are printed as signed numbers to suit the char array being written: 200 comes out
        // as -56.
        std::fprintf(file, "%d,", int(static_cast<signed char>(stateBuffer[i])));
    }
    std::fputs("\n};\n\n", file);
    std::fclose(file);
#endif
}

// Converts in place, so text must have room for byteLimit bytes, the zero included. The UTF-8 form
// can be longer than the source, since one byte may become two or more.
void QV_PatchState::convertLegacyText(char* text, int32_t byteLimit, int32_t codePage) {
    if (!text || byteLimit <= 0) return;
    size_t length = strlen(text);
    std::string converted = QV_STD::codepageToUTF8String(text, codePage);
    // The source is shortened and converted again, because cutting the result could split a UTF-8
    // character. With a limit of 128, a result of 130 bytes that ends in plain letters loses three
    // of them and fits as 127 plus the zero.
    while (converted.size() >= size_t(byteLimit) && length > 0) {
        text[--length] = 0;
        converted = QV_STD::codepageToUTF8String(text, codePage);
    }
    memcpy(text, converted.c_str(), converted.size() + 1);
}
