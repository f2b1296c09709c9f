/*
 * Checks the text form of binary blocks in both directions. The text is a table of ten reference
 * longs and 26 reference bytes between '?' and '!', then data tokens, then '=' and a checksum,
 * broken into lines of 64 characters. Most tests pack a block with compress() and unpack it with
 * expand(), which also watches for writes past the end and collects the messages. Others build
 * texts by hand from a table and withChecksum(), to reach tokens and errors that packing does not
 * readily give.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "support/LogCapture.h"

namespace BinaryTextTests {

namespace {

std::string compress(const std::vector<uint8_t>& block) {
    // The buffer gets the upper bound for this block size first, since the packer is given no
    // capacity; the returned count then trims it.
    std::string text(size_t(compressedTextBound(int(block.size()))), '\0');
    int n = compressBinaryText(text.data(), block.data(), int(block.size()));
    EXPECT_LE(n, int(text.size()));
    text.resize(size_t(n));
    return text;
}

// Expands into a buffer with a guard region after `expected` bytes; returns the result and the stdout text.
struct Expanded {
    bool ok;
    // Holds the expected size without the guard. Bytes that were not written still read 0xEE.
    std::vector<uint8_t> bytes;
    std::string output;  // standard output
    bool guardIntact;
    std::string log;
};

// With 50 bytes expected the buffer has 114, and bytes 50 to 113 must still be 0xEE afterwards. A
// negative size counts as 0 for the buffer but is passed on unchanged.
Expanded expand(const std::string& text, int expected, int guard = 64) {
    std::vector<uint8_t> buffer(size_t(expected > 0 ? expected : 0) + size_t(guard), 0xEE);
    LogCapture log;
    // Some messages go to standard output and others to the log, so both are captured around the
    // one call.
    testing::internal::CaptureStdout();
    bool ok = expandBinaryText(buffer.data(), text.c_str(), expected);
    std::string output = testing::internal::GetCapturedStdout();
    bool intact = true;
    for (size_t i = size_t(expected > 0 ? expected : 0); i < buffer.size(); ++i) intact = intact && buffer[i] == 0xEE;
    buffer.resize(size_t(expected > 0 ? expected : 0));
    return {ok, buffer, output, intact, log.text()};
}

// The table part of a packed text whose reference entries are all zero, as a block of zeros gives it.
std::string zeroTable() {
    std::string text = compress(std::vector<uint8_t>(1000, 0));
    // Cuts just after the '!', so a test can append data tokens of its own.
    return text.substr(0, text.find('!') + 1);
}

// Adds up the character codes above 32, so spaces and line feeds do not count: the body "!A" gives
// 33 + 65 = 98 and becomes "!A=98".
std::string withChecksum(const std::string& body) {
    int sum = 0;
    for (unsigned char c : body)
        if (c > 32) sum += c;
    return body + "=" + std::to_string(sum);
}

// Returns the tokens between '!' and '=' with the line feeds taken out, as a line break may fall
// inside a token.
std::string dataOf(const std::string& text) {
    std::string data = text.substr(text.find('!') + 1);
    data.erase(std::remove(data.begin(), data.end(), '\n'), data.end());
    return data.substr(0, data.find('='));
}

TEST(BinaryText, ThousandZeroBytesGiveTheExactText) {
    // The block is 250 zero words, written as the first reference word and 249 repeats: "q249".
    // The checksum takes in all characters before '=' except the line feeds: 8403 for '?' and the
    // ten longs, 6669 for the 26 bytes with their colons, 33 for '!' and 272 for "q249", together
    // 15377.
    const std::string expected =
        "?aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:\n"
        "aaaaaaaa:aaaaaaaa:aaaaaaaa:aa:ab:ac:ad:ae:af:ag:ah:ai:aj:ak:al:a\n"
        "m:an:ao:ap:ba:bb:bc:bd:be:bf:bg:bh:bi:bj!q249=15377";
    std::vector<uint8_t> zeros(1000, 0);
    EXPECT_EQ(compress(zeros), expected);
    Expanded back = expand(expected, 1000);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.bytes, zeros);
    EXPECT_EQ(back.output, "");
}

TEST(BinaryText, TextOfSixtyFourCharactersEndsWithALineFeed) {
    // Table (169) plus data and checksum; pick a block whose text length lands on a multiple of 64.
    for (int extra = 0; extra < 64; ++extra) {
        std::vector<uint8_t> block(size_t(extra), 0x5A);
        std::string text = compress(block);
        // Line feeds are left out of the count because they do not belong to the 64 characters of
        // a line.
        size_t counted = text.size() - size_t(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(text.back() == '\n', counted % 64 == 0) << extra;
        for (size_t line = 0, start = 0; start < text.size(); ++line) {
            size_t end = text.find('\n', start);
            // What follows the last line feed is an unfinished line and may be shorter than 64.
            if (end == std::string::npos) break;
            EXPECT_EQ(end - start, 64u);
            start = end + 1;
        }
    }
}

// The letters a to p stand for the hex digits 0 to 15, so 12 34 56 78 reads "bcdefghi". The token
// names the word once and counts the four further repeats. The three trailing bytes are too few
// for a word and must be coded as bytes.
TEST(BinaryText, FiveAlignedRepeatsOfTheMostFrequentWordGiveQ4) {
    std::vector<uint8_t> block;
    for (int k = 0; k < 5; ++k) block.insert(block.end(), {0x12, 0x34, 0x56, 0x78});
    block.insert(block.end(), {0x01, 0x02, 0x03});
    std::string text = compress(block);
    EXPECT_EQ(text.substr(0, 10), "?bcdefghi:");
    EXPECT_EQ(dataOf(text).substr(0, 2), "q4");
    EXPECT_TRUE(expand(text, int(block.size())).bytes == block);
}

TEST(BinaryText, ReferenceBytesFollowRunCountsLessTheWordsShare) {
    // By runs alone 07 leads (four runs); the words 09 09 07 05 (twice) and 07 01 07 02 take every run over,
    // so all counts end at 0 and the order is ascending from byte 00.
    std::vector<uint8_t> block = {0x09, 0x09, 0x07, 0x05, 0x09, 0x09, 0x07, 0x05, 0x07, 0x01, 0x07, 0x02};
    std::string text = compress(block);
    // Without line feeds the positions are fixed: one mark and ten longs of nine characters put
    // the reference bytes at 91.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_EQ(text.substr(1, 18), "ajajahaf:ahabahac:");
    EXPECT_EQ(text.substr(91, 12), "aa:ab:ac:ad:");
    // Three words in all: the first reference word with one repeat, "q1", then the second one,
    // "r".
    EXPECT_EQ(dataOf(text), "q1r");
    // Without the words' share a lone 07 run leads the table.
    text = compress({0x07, 0x01, 0x07});
    EXPECT_TRUE(expand(text, 3).bytes == std::vector<uint8_t>({0x07, 0x01, 0x07}));
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_EQ(text.substr(91, 6), "ah:ab:");
}

TEST(BinaryText, IgnoredCharactersBetweenTokensChangeNothing) {
    // The fixed seed makes block and insertions the same on each run.
    std::mt19937 random(7);
    std::vector<uint8_t> block(3000);
    for (auto& b : block) b = uint8_t(random() % 5 == 0 ? random() : 0x40);
    std::string text = compress(block);
    std::string spaced;
    for (char c : text) {
        spaced += c;
        // The insertions also fall inside tokens and numbers. Their codes are 32 or lower, so the
        // checksum stays valid.
        if (random() % 3 == 0) spaced += (random() % 2) ? " " : "\n\t";
    }
    Expanded back = expand(spaced, int(block.size()));
    EXPECT_TRUE(back.ok);
    EXPECT_TRUE(back.bytes == block);
}

TEST(BinaryText, OneChangedDataLetterFailsTheChecksum) {
    std::vector<uint8_t> block(200);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7);
    std::string text = compress(block);
    size_t at = text.find('!') + 1;
    // The replacement always differs from the old character, so the sum of the codes must change.
    text[at] = text[at] == 'a' ? 'b' : 'a';
    Expanded back = expand(text, int(block.size()));
    EXPECT_FALSE(back.ok);
    // The log keeps the mismatch, so a refused state shows why.
    EXPECT_EQ(back.log.rfind("Checksum mismatch: ", 0), 0u) << back.log;
    EXPECT_EQ(back.output, "");
}

TEST(BinaryText, MoreDataThanExpectedFailsWithoutWritingPastTheEnd) {
    std::vector<uint8_t> block(100);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 13);
    Expanded back = expand(compress(block), 50);
    EXPECT_FALSE(back.ok);
    EXPECT_TRUE(back.guardIntact);
    EXPECT_EQ(back.output.rfind("BUG! - bytesExpanded > maxBytes 50 : 50 at ", 0), 0u) << back.output;
    // The result holds 50 bytes, so this compares the first half of the block: what fitted was
    // expanded correctly before the failure.
    EXPECT_TRUE(std::equal(back.bytes.begin(), back.bytes.end(), block.begin()));
}

TEST(BinaryText, ZeroRunTokenGivesFourTimesSixtyTwoFirstPlusSecond) {
    // The count is 4 x (62 x 1 + 0) = 248 bytes. Fewer bytes than the 300 expected are accepted,
    // and byte 248 keeps the fill value.
    Expanded back = expand(withChecksum(zeroTable() + "/10"), 300);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(std::count(back.bytes.begin(), back.bytes.begin() + 248, 0), 248);
    EXPECT_EQ(back.bytes[248], 0xEE);
    EXPECT_EQ(back.output.rfind("EEEK! - We've read '?' at ", 0), 0u) << back.output;
    // "A" counts 10: 4 x 10 bytes, then reference byte 0 (the zero byte) twice more.
    back = expand(withChecksum(zeroTable() + "/0AA1"), 42);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(std::count(back.bytes.begin(), back.bytes.end(), 0), 42);
}

// Each text breaks one part of the format: the mark, the number or length of table entries, the
// end of the table, the order of tokens, or the checksum.
TEST(BinaryText, MalformedTextsFailWithTheirMessages) {
    // Ten longs, exactly what the table holds; together with the 26 bytes below, one more entry of
    // either kind is too many.
    const std::string longs = "?" + std::string("bbbbbbbb:") + "aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:"
                              "aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:";
    std::string bytes;
    for (int i = 0; i < 26; ++i) bytes += i ? ":ab" : "ab";
    struct Case {
        std::string text;
        std::string output;
    } cases[] = {
        {"no mark at all", ""},
        {"?aaaaaaaa:!q", ""},
        {withChecksum(longs + bytes + ":ac!A"), "more than 26 reference bytes!"},
        {withChecksum(longs + "aaaaaaaa:" + bytes + "!A"), "more than 10 reference longs!"},
        {withChecksum("?aaaaaaaaaaaaaaaa:" + bytes + "!A"), ""},
        {withChecksum("?aa:ab"), "reached EOF too early!"},
        {withChecksum(longs + bytes + "!A:5"), "BUG! - Number identifier omitted by previous action/n"},
        {longs + bytes + "!A=2", "Checksum mismatch: "},
        {longs + bytes + "!A=1", ""},
        {longs + bytes + "!A=", ""},
    };
    for (const Case& c : cases) {
        Expanded back = expand(c.text, 16);
        EXPECT_FALSE(back.ok) << c.text;
        // The message may come from either channel, so both are joined and compared by prefix. An
        // empty expectation checks the refusal alone.
        EXPECT_EQ((back.output + back.log).substr(0, c.output.size()), c.output) << c.text;
        EXPECT_TRUE(back.guardIntact);
    }
    // An expected size of 0 is refused even though the text itself is valid.
    EXPECT_FALSE(expand(compress({1, 2, 3}), 0).ok);
}

TEST(BinaryText, RandomSparseAndRepetitiveBlocksSurviveTheRoundTrip) {
    std::mt19937 random(20354);
    for (int round = 0; round < 36; ++round) {
        // The first round pins the smallest block that has data; the others go up to 70000 bytes.
        int length = round == 0 ? 1 : int(random() % 70001);
        std::vector<uint8_t> block(static_cast<size_t>(length));
        switch (round % 3) {
            case 0:
                for (auto& b : block) b = uint8_t(random());
                break;
            case 1:
                // About one byte in fifty is random and the rest are zero, which gives long zero
                // runs with breaks at odd positions.
                for (auto& b : block) b = random() % 50 == 0 ? uint8_t(random()) : 0;
                break;
            default: {
                uint8_t pattern[12];
                for (auto& p : pattern) p = uint8_t(random() % 4);
                // The divisor changes between 1 and 3 from byte to byte, so the pattern of small
                // values repeats in part but not regularly.
                for (size_t i = 0; i < block.size(); ++i) block[i] = pattern[(i / (1 + random() % 3)) % 12];
            }
        }
        std::string text = compress(block);
        Expanded back = expand(text, length);
        ASSERT_TRUE(back.ok) << "round " << round << " length " << length << back.output;
        ASSERT_TRUE(back.bytes == block) << "round " << round;
        EXPECT_TRUE(back.guardIntact);
    }
    // An empty block can be packed, but its text does not expand, because the expected size is 0.
    EXPECT_EQ(expand(compress({}), 0).ok, false);
}

}  // namespace

}  // namespace BinaryTextTests
