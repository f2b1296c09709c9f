/*
 * Judges a state text from its bytes alone and returns the first problem as a message, or an empty
 * string. check finds where the lines begin and lets a LineScanner collect the declared counts and
 * the highest chunk number into a LineSummary. It then expands each packed section into a
 * temporary block, where countChunks walks the chunk headers. Last, the highest chunk named is
 * compared with the chunks found, in the packed section or, without one, behind the text's zero.
 * The input is not changed and nothing is kept between calls.
 */
#include "VoxarumFrame/PatchState/QV_PatchTextCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchTextLayout.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"

namespace QV_PatchTextCheck {

namespace {

constexpr int32_t kChunkHeaderSize = int32_t(sizeof(QV_BinaryChunkHeader));

// What the lines announce and name, read by the reader's rules for blanks, quotes, remarks and the end before
// the packed section. Script sections are passed over unread.
struct LineSummary {
    // A declared count is taken from the latest declaring line, and the listed count restarts
    // there. A highestChunk of -1 means that no line names a chunk.
    int64_t declaredSources = 0, listedSources = 0;
    int64_t declaredCompact = 0, listedCompact = 0;
    int64_t highestChunk = -1;
};

// At most nine digits are accepted, so the conversion in number cannot overflow. A sign, a blank
// or an empty value fails.
bool isNumber(std::string_view value) {
    return !value.empty() && value.size() <= 9 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps pointers to the caller's lines and predicate, so both must outlive it. The section and the
// summary build up during run, so one scanner serves one pass.
class LineScanner {
public:
    LineScanner(const char* lines, int32_t available, const ChunkLine& isChunkLine)
        : lines(lines), available(available), isChunkLine(isChunkLine) {}

    LineSummary run() {
        std::string line;
        bool quoted = false;
        for (int32_t p = 0;;) {
            const char c = at(p);
            // Two dollar signs followed by two other characters end the lines. In "$$$$512" the
            // first two signs are passed over singly and the third, seeing "$$51", stops the scan
            // at the packed header.
            const bool endOfLines = c == '\0' || (c == '$' && at(p + 1) == '$' && at(p + 2) != '$' && at(p + 3) != '$');
            if (endOfLines || c == '\n' || c == '\r') {
                // Called at the end of the lines too, so a last line without a line break still
                // counts.
                take(line);
                line.clear();
                quoted = false;
                if (endOfLines) return summary;
                ++p;
                continue;
            }
            if (c == '$') {
                ++p;
            } else if (c == '<' && at(p + 1) == '?') {
                // Skipping a script or a block remark may cross line breaks. The line collected so
                // far is not closed by them and goes on behind the end mark.
                p = skipTo(p + 2, "?>");
            } else if (c == '<') {
                ++p;
            } else if (c == '/' && at(p + 1) == '/') {
                while (at(p) != '\0' && at(p) != '\n' && at(p) != '\r') ++p;
            } else if (c == '/' && at(p + 1) == '*') {
                p = skipTo(p + 2, "*/");
            } else {
                ++p;
                // Blanks are dropped outside quotes, so "a = 1" is taken as "a=1". The quote
                // characters themselves stay in the line.
                if (!quoted && (c == ' ' || c == '\t')) continue;
                if (c == '\'') quoted = !quoted;
                line += c;
                if (int32_t(line.size()) >= QV_PatchTextReader::kLineLimit) {
                    // The reader loses the character after a full line and goes on with a new one.
                    take(line);
                    line.clear();
                    quoted = false;
                    if (at(p) != '\0') ++p;
                }
            }
        }
    }

private:
    // Any position outside the text reads as zero, so the lookahead needs no bounds of its own and
    // a text without a terminator still ends.
    char at(int32_t i) const { return i >= 0 && i < available ? lines[i] : '\0'; }

    // The position after the next `mark` from `p`, or of the end.
    int32_t skipTo(int32_t p, const char (&mark)[3]) const {
        while (at(p) != '\0' && !(at(p) == mark[0] && at(p + 1) == mark[1])) ++p;
        // An unclosed script or remark leaves the position at the end, where run finishes.
        return at(p) != '\0' ? p + 2 : p;
    }

    // Only lines with a name, "=" and a value count. After "#nm=3" and two "#ms" lines the summary
    // holds 3 declared and 2 listed, which check reports.
    void take(const std::string& line) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return;
        const std::string_view name(line.data(), equals);
        const std::string_view value(line.data() + equals + 1, line.size() - equals - 1);
        if (value.empty()) return;
        if (name == "#nm") summary.declaredSources = number(value), summary.listedSources = 0;
        else if (name == "#ms") ++summary.listedSources;
        else if (name == "#nv") summary.declaredCompact = number(value), summary.listedCompact = 0;
        else if (name == "#mv") ++summary.listedCompact;
        else if (name == "#cm") section.assign(value);
        else if (!section.empty() && isNumber(value) && isChunkLine(section, name))
            summary.highestChunk = std::max(summary.highestChunk, number(value));
    }

    // A malformed count is read as 0: it declares nothing and so cannot make the text fail.
    static int64_t number(std::string_view value) { return isNumber(value) ? std::stoll(std::string(value)) : 0; }

    const char* lines;
    int32_t available;
    const ChunkLine& isChunkLine;
    std::string section;
    LineSummary summary;
};

// The number of whole chunks from the start of the block; -1 when `whole` asks that they fill it exactly and
// they do not.
int32_t countChunks(const uint8_t* block, int32_t size, bool whole) {
    int64_t offset = 0;
    int32_t count = 0;
    while (offset + kChunkHeaderSize <= size) {
        QV_BinaryChunkHeader header;
        // Copied out because chunk lengths are free and a header can lie at any address.
        memcpy(&header, block + offset, sizeof header);
        int32_t length = header.length;
        // A swapped tag marks a chunk in the other byte order; only the local length is turned,
        // the block stays as it is.
        if (header.tag == QV_BinaryChunkHeader::kSwappedTag) length = int32_t(__builtin_bswap32(uint32_t(length)));
        else if (header.tag != QV_BinaryChunkHeader::kTag) break;
        if (length < 0 || offset + kChunkHeaderSize + length > size) break;
        offset += kChunkHeaderSize + length;
        ++count;
    }
    return whole && offset != size ? -1 : count;
}

}  // namespace

std::string check(const char* text, int32_t length, const ChunkLine& isChunkLine) {
    if (!text || length <= 0) return {};
    const int32_t lineStart = QV_PatchTextLayout::linesBegin(std::string_view(text, size_t(length)));
    const char* lines = text + lineStart;
    const int32_t available = length - lineStart;

    const LineSummary summary = LineScanner(lines, available, isChunkLine).run();
    // Listing more than was declared passes; only missing entries point to a lost part.
    if (summary.listedSources < summary.declaredSources)
        return fmt::format("it declares {} modulation sources and lists {}", summary.declaredSources,
                           summary.listedSources);
    if (summary.listedCompact < summary.declaredCompact)
        return fmt::format("it declares {} VCA sources and lists {}", summary.declaredCompact, summary.listedCompact);

    std::string damage;
    int32_t chunks = -1;  // of the last packed section, which is the one the reader keeps
    QV_PatchTextLayout::forEachPackedSection(lines, available, [&](int32_t position, int64_t size) {
        // The section scan cannot be stopped from here, so later sections return at once and the
        // first problem is kept.
        if (!damage.empty()) return;
        if (size <= 0 || size > QV_PatchTextReader::kMaxBinarySize) {
            damage = fmt::format("its packed section announces {} bytes", size);
            return;
        }
        std::vector<uint8_t> block(size_t(size), 0);
        std::string copy;
        const char* packed = QV_PatchTextLayout::boundedPackedText(lines + position, available - position, copy);
        int produced = 0;
        if (!expandBinaryText(block.data(), packed, int(size), &produced)) {
            damage = "its packed section does not expand (checksum or form broken)";
        } else if (produced != size) {
            damage = fmt::format("its packed section holds {} of the {} bytes it announces", produced, size);
        } else if ((chunks = countChunks(block.data(), int32_t(size), true)) < 0) {
            // The count is stored in chunks within this test, so each further section replaces the
            // one before.
            damage = "its packed section holds no whole chunk list";
        }
    });
    if (!damage.empty()) return damage;
    if (summary.highestChunk < 0) return {};

    if (chunks < 0) {
        // Without a packed section the chunks may follow the text's zero, four-byte aligned.
        int32_t textLength = 0;
        while (textLength < available && lines[textLength] != '\0') ++textLength;
        // Must match the start computed in QV_PatchTextReader::readBinarySection. A text of 9
        // bytes gives (9 + 1 + 3) & ~3 = 12, counted from the line start.
        const int32_t begin = lineStart + ((textLength + 1 + 3) & ~3);
        const int32_t following = begin < length ? countChunks(reinterpret_cast<const uint8_t*>(text) + begin,
                                                               length - begin, false)
                                                 : 0;
        if (summary.highestChunk >= following)
            return fmt::format("it names binary chunk {} but carries no packed section", summary.highestChunk);
        return {};
    }
    // Chunks are numbered from 0, so naming chunk 3 needs at least 4 of them.
    if (summary.highestChunk >= chunks)
        return fmt::format("it names binary chunk {} and its packed section holds {}", summary.highestChunk, chunks);
    return {};
}

}  // namespace QV_PatchTextCheck
