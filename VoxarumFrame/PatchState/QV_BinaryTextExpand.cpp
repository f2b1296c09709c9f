// The reading side of the binary text. Characters 1 to 32 are ignored anywhere; the block never grows past the
// size the section header announced, whatever the text asks for.
#include <cstring>

#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_StandardOutput.h"

namespace {

constexpr int kExpandReferenceLongs = 10;
constexpr int kExpandReferenceBytes = 26;
constexpr int kMaxNibbles = 15;

// Zero is not ignored, which is what stops skipIgnored at the end of the text.
bool isIgnored(uint8_t c) { return c >= 1 && c <= 32; }

// readTable and Expansion work on the same Reader, so the tokens are read from right behind the
// "!" that closes the table.
struct Reader {
    const uint8_t* text;
    int position;  // the next character to read

    void skipIgnored() {
        while (isIgnored(text[position])) ++position;
    }
    // The next character that counts; the text's zero end is returned without moving past it.
    uint8_t next() {
        skipIgnored();
        uint8_t c = text[position];
        if (c) ++position;
        return c;
    }
};

// The sum the checksum line must show: 63 for "?" and every counted character after it up to "=".
bool verifyChecksum(const uint8_t* text, int start, int* equalsPosition) {
    int32_t sum = 63;
    int p = start;
    // Added as unsigned so that it wraps like the writer's 32-bit sum without signed overflow; the
    // result can be negative and is then compared with its minus sign.
    for (; text[p] && text[p] != '='; ++p)
        if (!isIgnored(text[p])) sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + text[p]);
    if (!text[p]) return false;
    *equalsPosition = p;
    char expected[16];
    QV_STD::snprintf(expected, sizeof expected, "%d", sum);
    // The number is read through a Reader because a packed line can break in the middle of it.
    Reader reader{text, p + 1};
    for (const char* digit = expected; *digit; ++digit) {
        uint8_t c = reader.next();
        if (!c) return false;
        if (c != static_cast<uint8_t>(*digit)) {
            // The one failure a damaged state shows most often: the log keeps it with the refusal.
            QV_STD::printMessage("Checksum mismatch: %d\n", sum);
            return false;
        }
    }
    return true;
}

// Entries the text leaves out stay zero, so their letters expand to zero bytes.
struct ReferenceTable {
    uint8_t bytes[kExpandReferenceBytes] = {};
    uint8_t longs[kExpandReferenceLongs][4] = {};
};

// Collects letters until another character closes the group, then files the group by its length:
// two letters are a byte, eight are a word, and other lengths are dropped. "dp:" gives the halves
// 3 and 15 and so the byte 0x3F. On success the reader stands behind "!".
bool readTable(Reader& reader, ReferenceTable& table) {
    int byteCount = 0;
    int longCount = 0;
    uint8_t nibbles[kMaxNibbles];
    int nibbleCount = 0;
    for (;;) {
        uint8_t c = reader.next();
        if (!c) {
            QV_STD::printToStandardOutput("reached EOF too early!");
            return false;
        }
        if (c > 96) {
            // A sixteenth letter in one group would run past the array, so the table is refused.
            if (nibbleCount == kMaxNibbles) return false;
            nibbles[nibbleCount++] = static_cast<uint8_t>((c - 'a') & 15);
            continue;
        }
        if (nibbleCount == 2) {
            if (byteCount == kExpandReferenceBytes) {
                QV_STD::printToStandardOutput("more than 26 reference bytes!");
                return false;
            }
            table.bytes[byteCount++] = static_cast<uint8_t>(nibbles[0] << 4 | nibbles[1]);
        } else if (nibbleCount == 8) {
            if (longCount == kExpandReferenceLongs) {
                QV_STD::printToStandardOutput("more than 10 reference longs!");
                return false;
            }
            for (int k = 0; k < 4; ++k)
                table.longs[longCount][k] = static_cast<uint8_t>(nibbles[2 * k] << 4 | nibbles[2 * k + 1]);
            ++longCount;
        }
        nibbleCount = 0;
        // Tested after the group is filed, because "!" also closes the last one.
        if (c == '!') return true;
    }
}

int zeroRunDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

// Turns the tokens behind the table into bytes. The end of a repeat count shows only when the next
// token's first character has been read, so handle loops on with that character; it goes back to
// run for more only after a zero run or a skipped character.
class Expansion {
public:
    Expansion(uint8_t* target, int limit, Reader& textReader, int equalsAt)
        : out(target), expected(limit), reader(textReader), equalsPosition(equalsAt) {}

    bool run() {
        // An expected size of zero or less is refused, even when the text holds no tokens.
        if (expected <= 0) return overflow();
        for (;;) {
            reader.skipIgnored();
            if (reader.position > equalsPosition) return true;
            uint8_t c = reader.next();
            if (!handle(c)) return result;
        }
    }
    int producedBytes() const { return produced; }

private:
    // False ends the expansion with `result`.
    bool handle(uint8_t c) {
        for (;;) {
            // Reached when "=" stands where a token would begin, for example directly behind the
            // table. The text is complete then, so the bytes produced so far count as success.
            if (c == '=') {
                QV_STD::printToStandardOutput("EEEK! - We've read '?' at %d of %d/n", reader.position - 1,
                                              equalsPosition);
                return finish(true);
            }
            if (c == '/') {
                int first = zeroRunDigit(reader.next());
                int second = zeroRunDigit(reader.next());
                // A zero run counts units of four bytes and takes no repeat count: "/02" stands
                // for 4 * 2 = 8 zero bytes. compressBinaryText does not write this form.
                int bytes = 4 * (62 * first + second);
                if (bytes > 0) {
                    if (!fits(bytes)) return overflow();
                    memset(out + produced, 0, size_t(bytes));
                    produced += bytes;
                    if (produced == expected) return endAtLimit();
                }
                return true;
            }
            uint8_t token[4];
            int tokenLength;
            if (c >= 'A' && c <= 'Z') {
                token[0] = table->bytes[c - 'A'];
                tokenLength = 1;
            } else if (c >= 'q' && c <= 'z') {
                memcpy(token, table->longs[c - 'q'], 4);
                tokenLength = 4;
            } else if (c >= 'a' && c <= 'p') {
                uint8_t low = reader.next();
                // ('a' - 1) & 15 is 0 and ('p' - 1) & 15 is 15, so "dp" gives 3 << 4 | 15 = 0x3F,
                // the reverse of putNibbles. The second letter may stand on the next line.
                token[0] = static_cast<uint8_t>((c - 'a') << 4 | ((low - 1) & 15));
                tokenLength = 1;
            } else if (c > '@') {
                // Other characters above "@" are skipped without output, whereas a digit or mark
                // that gets past here has no token to belong to and fails the expansion.
                return true;
            } else {
                QV_STD::printToStandardOutput("BUG! - Number identifier omitted by previous action/n");
                return finish(false);
            }
            // A repeat count follows directly; the character that ends it is the next token.
            int64_t repeats = 0;
            uint8_t following = reader.next();
            while (following >= '0' && following <= '9') {
                // Digits stop counting once the number exceeds the expected size, so a long one
                // cannot overflow. With 1000 expected, "99999" stays at 9999, still more than the
                // block can take.
                if (repeats <= expected) repeats = repeats * 10 + (following - '0');
                following = reader.next();
            }
            // Runs repeats + 1 times, for the token and its repeats: "A4" gives five bytes and
            // "q3" sixteen.
            for (int64_t k = 0; k <= repeats; ++k) {
                if (!fits(tokenLength)) return overflow();
                memcpy(out + produced, token, size_t(tokenLength));
                produced += tokenLength;
                if (produced == expected) return endAtLimit();
            }
            // The usual end: `following` was the "=", so the position is now past it. The block
            // may hold fewer bytes than expected, which the caller sees from `produced`.
            if (reader.position > equalsPosition || !following) return finish(reader.position > equalsPosition);
            c = following;
        }
    }

    // Written as a subtraction because produced + bytes could overflow for a large block.
    bool fits(int bytes) const { return bytes <= expected - produced; }
    // After a letter token the following character has been read already; a full block succeeds if
    // that was "=" and fails if another token is waiting.
    bool endAtLimit() { return reader.position > equalsPosition ? finish(true) : overflow(); }
    bool overflow() {
        QV_STD::printToStandardOutput("BUG! - bytesExpanded > maxBytes %d : %d at %d of %d/n", produced, expected,
                                      reader.position, equalsPosition);
        return finish(false);
    }
    // Returns false whatever the outcome, so that handle can end with it; run then passes on
    // `result`.
    bool finish(bool success) {
        result = success;
        return false;
    }

public:
    // Must be set before run, since handle looks up the letters through it.
    const ReferenceTable* table = nullptr;

private:
    uint8_t* out;
    int expected;
    Reader& reader;
    int equalsPosition;
    int produced = 0;
    bool result = false;
};

}  // namespace

bool expandBinaryText(uint8_t* out, const char* text, int expectedSize) {
    return expandBinaryText(out, text, expectedSize, nullptr);
}

bool expandBinaryText(uint8_t* out, const char* text, int expectedSize, int* produced) {
    // Set first so that the early refusals report zero bytes. After a failed expansion it tells
    // how much was written to `out`.
    if (produced) *produced = 0;
    if (!text) return false;
    const char* start = strchr(text, '?');
    if (!start) return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    int afterMark = static_cast<int>(start - text) + 1;
    int equalsPosition = 0;
    // Comes before any writing, so a text with a wrong sum leaves `out` untouched. It also finds
    // the "=" where the expansion has to end.
    if (!verifyChecksum(bytes, afterMark, &equalsPosition)) return false;
    Reader reader{bytes, afterMark};
    ReferenceTable table;
    if (!readTable(reader, table)) return false;
    Expansion expansion(out, expectedSize, reader, equalsPosition);
    expansion.table = &table;
    const bool expanded = expansion.run();
    if (produced) *produced = expansion.producedBytes();
    return expanded;
}
