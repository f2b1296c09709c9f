/*
 * Exercises an allocator that records each block with a label made of file name and line, counts
 * allocations and frees, and reports both on closing down. Most tests use a record of their own,
 * so their counts start at zero; the macro tests go through the record shared by the whole
 * process. After closeDown() blocks can still be freed, and the record then logs a thinned
 * countdown until none are left. The last test covers the release helper for reference-counted
 * objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/CoreFoundation/ObjectRelease.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "support/LogCapture.h"

namespace QV_MemoryRecordTests {

namespace {

// The record lives on the heap, and each test gets an empty one.
std::unique_ptr<QV_MemoryRecord> freshRecord() { return std::make_unique<QV_MemoryRecord>(); }

// The cast to unsigned keeps only the low 32 bits of the address, because the late-free line is
// compared with that short form.
std::string hex(const void* block) {
    char text[16];
    snprintf(text, sizeof text, "%X", unsigned(reinterpret_cast<uintptr_t>(block)));
    return text;
}

}  // namespace

TEST(QV_MemoryRecord, BlockIsAlignedAndLabelledWithFileAndLine) {
    auto record = freshRecord();
    // The odd length of 333 is no multiple of the larger alignments, so the start of the block has
    // to be aligned independently of its size.
    for (size_t alignment : {1, 8, 16, 64, 4096}) {
        SCOPED_TRACE(alignment);
        auto* block = static_cast<unsigned char*>(record->allocateBlock(333, alignment, "VoxarumFrame/QV_FFT.cpp", 23));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
        memset(block, 0xA5, 333);  // the whole block is usable (the sanitizer build checks the bounds)
        EXPECT_STREQ(QV_MemoryRecord::labelOf(block), "QV_FFT.cpp-23");
        record->freeBlock(block, __FILE__, __LINE__);
    }
    EXPECT_EQ(record->recordedBlocks(), 0);
}

TEST(QV_MemoryRecord, LabelTakesFileNameAfterLastSeparator) {
    // The label is what follows the last slash or backslash, then "-" and the line, so line -1
    // gives a double dash. The search leaves out the first and last characters: in "a/b/" the
    // final slash is skipped and the one after "a" splits, which leaves "b/".
    struct Case {
        const char* path;
        int line;
        const char* label;
    };
    const Case cases[] = {
        {"QV_Files/QV_String.cpp", 179, "QV_String.cpp-179"},
        {"C:\\src\\QV_Foo.cpp", 5, "QV_Foo.cpp-5"},
        {"plain.cpp", 0, "plain.cpp-0"},
        {"VoxarumFrame/QV_CustomParams", -1, "QV_CustomParams--1"},
        {"ab", 1, "ab-1"},           // under three characters: used whole
        {"/abc", 2, "/abc-2"},       // the first character is never a separator
        {"dir/", 3, "dir/-3"},       // nor the last
        {"a/b/", 4, "b/-4"},
    };
    auto record = freshRecord();
    for (const Case& c : cases) {
        void* block = record->allocateBlock(1, 16, c.path, c.line);
        EXPECT_STREQ(QV_MemoryRecord::labelOf(block), c.label) << c.path;
        record->freeBlock(block, __FILE__, __LINE__);
    }
}

TEST(QV_MemoryRecord, ZeroLengthAndNullFreeAreLoggedAndIgnored) {
    auto record = freshRecord();
    LogCapture log;
    // A request for no bytes returns null and is not counted, so nothing has to be freed for it.
    EXPECT_EQ(record->allocateBlock(0, 16, "Foo/Bar.cpp", 12), nullptr);
    record->freeBlock(nullptr, "Foo/Bar.cpp", 7);
    EXPECT_EQ(log.text(), "Allocating 0 bytes in Foo/Bar.cpp - 12\nfreeing NULL in Foo/Bar.cpp 7\n");
    EXPECT_EQ(record->outstanding(), 0);
}

TEST(QV_MemoryRecord, BlockBeyondFullTableWorksButIsUnrecorded) {
    auto record = freshRecord();
    std::vector<void*> blocks;
    // Fills every slot of the table, so the next allocation finds no room for its record.
    for (int i = 0; i < QV_MemoryRecord::kTableSize; ++i) blocks.push_back(record->allocateBlock(8, 16, "f.cpp", i));
    EXPECT_EQ(record->recordedBlocks(), QV_MemoryRecord::kTableSize);

    LogCapture log;
    void* extra = record->allocateBlock(8, 16, "f.cpp", 10001);
    ASSERT_NE(extra, nullptr);
    memset(extra, 0, 8);
    EXPECT_EQ(record->recordedBlocks(), QV_MemoryRecord::kTableSize);
    // With no entry in the table the block is unknown when freed, so the log names the file of the
    // caller, without the line.
    record->freeBlock(extra, "Caller/Site.cpp", 1);
    EXPECT_EQ(log.text(), "free on non-existant memory block Caller/Site.cpp\n");

    // Freed out of allocation order: every recorded block is still found.
    log.clear();
    // Freeing the even entries first and then the odd ones leaves gaps all over the table, which
    // the lookup must cope with.
    for (size_t i = 0; i < blocks.size(); i += 2) record->freeBlock(blocks[i], "f.cpp", 0);
    for (size_t i = 1; i < blocks.size(); i += 2) record->freeBlock(blocks[i], "f.cpp", 0);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(record->recordedBlocks(), 0);
}

TEST(QV_MemoryRecord, ExitReportThenLateFrees) {
    auto record = freshRecord();
    void* a = record->allocateBlock(8, 16, "VoxarumFrame/A.cpp", 1);
    void* b = record->allocateBlock(8, 16, "VoxarumFrame/B.cpp", 2);
    void* c = record->allocateBlock(8, 16, "VoxarumFrame/C.cpp", 3);
    // One block is freed before the report, so it opens with 3 against 1 and leaves two blocks for
    // the late frees.
    record->freeBlock(a, "x", 0);

    LogCapture log;
    record->closeDown();
    // The address is turned into text while the block is still allocated. Freeing b then logs one
    // block left along with its label, and freeing c logs the closing line instead.
    const std::string bText = hex(b);
    record->freeBlock(b, "x", 0);
    record->freeBlock(c, "x", 0);
    EXPECT_EQ(log.text(), "QV_MemoryRecord closing down with 3 allocations vs 1 freed\n"
                          "1 late free " + bText + " - B.cpp-2\n"
                          "0 allocations left, all memory purged by Pindra3\n");

    // A second report without activity says nothing; a new allocation starts the counts afresh.
    log.clear();
    record->closeDown();
    EXPECT_EQ(log.text(), "");
    // The earlier 3 and 3 are forgotten once everything is freed, so this report says 1 against 0
    // and not 4 against 3.
    void* d = record->allocateBlock(8, 16, "D.cpp", 4);
    record->closeDown();
    EXPECT_EQ(log.text(), "QV_MemoryRecord closing down with 1 allocations vs 0 freed\n");
    log.clear();
    record->freeBlock(d, "x", 0);
    EXPECT_EQ(log.text(), "0 allocations left, all memory purged by Pindra3\n");
}

TEST(QV_MemoryRecord, LateFreesAreThinnedOut) {
    auto record = freshRecord();
    std::vector<void*> blocks;
    // After closing down, 230 frees count down from 229 to 0. Above 100 only multiples of 100 are
    // logged, from 100 down to 10 only multiples of 10, and below 5 every step, so 229 and 5 stay
    // silent but 200 and 4 appear.
    for (int i = 0; i < 230; ++i) blocks.push_back(record->allocateBlock(4, 16, "L.cpp", i));
    LogCapture log;
    record->closeDown();
    log.clear();
    for (void* block : blocks) record->freeBlock(block, "x", 0);
    std::vector<int> reported;
    const std::string& text = log.text();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // Each log line starts with the number of blocks left, which atoi reads up to the first
        // blank. The lines must end in a newline, since the next search starts just after it.
        reported.push_back(atoi(text.c_str() + at));
        at = end + 1;
    }
    EXPECT_EQ(reported, (std::vector<int>{200, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(log.contains("\n0 allocations left, all memory purged by Pindra3\n"));
}

TEST(QV_MemoryRecord, SizeBeyondAddressSpaceFailsTheOutOfMemoryAssertion) {
    auto record = freshRecord();
    LogCapture log;
    try {
        // The size itself still fits in size_t, but adding room for a 16-byte alignment would wrap
        // around. The failed assertion arrives here as a thrown text.
        record->allocateBlock(SIZE_MAX - 8, 16, "f.cpp", 1);
        FAIL() << "no assertion";
    } catch (const char* line) {
        EXPECT_NE(std::string(line).find(": \"Out of Memory?\""), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("Assert failed at "));
    // The failed request must not stay in the count, or the report on closing would show a block
    // that never existed.
    EXPECT_EQ(record->outstanding(), 0);
}

TEST(QV_MemoryRecord, ProcessRecordTracksTheMacros) {
    // This must stay directly above the allocation, because the label holds the line where the
    // macro is used.
    const int line = __LINE__ + 1;
    void* block = QV_ALLOCATE(40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(QV_MemoryRecord::labelOf(block), "QV_MemoryRecordTest.cpp-" + std::to_string(line));
    LogCapture log;
    QV_FREE(block);
    EXPECT_EQ(log.text(), "");
}

TEST(QV_MemoryRecordDeathTest, ExitReportRunsAtProcessExit) {
    // A fresh process, so that the counts are only those of this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the exit handlers and static destructors, which is when the report must
    // appear. Two of the three blocks are left unfreed on purpose, to give 3 against 1, and the
    // exit code has to remain 0 despite them.
    EXPECT_EXIT(
        {
            // The report is read from the standard error, where the log goes when asked for there.
            setenv("PINDRA3_LOG_TO_STDERR", "1", 1);
            QV_STD::resetLogForTesting();
            void* a = QV_ALLOCATE(8);
            QV_ALLOCATE(8);
            QV_ALLOCATE(8);
            QV_FREE(a);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "QV_MemoryRecord closing down with 3 allocations vs 1 freed");
}

namespace {
// The destructor sets the caller's flag through a reference, so the flag must outlive the object.
struct ReleaseProbe : Platform::CoreFoundation::ReleasableObject {
    explicit ReleaseProbe(bool& released) : released(released) {}
    ~ReleaseProbe() override { released = true; }
    bool& released;
};
}  // namespace

TEST(kr_CF_Release, ReleasesObjectAndLogsNull) {
    bool released = false;
    const Platform::CoreFoundation::ReleasableObject* object = new ReleaseProbe(released);
    LogCapture log;
    // The object starts with a single reference, so this release destroys it and the test must not
    // delete it. A null object is only logged, with the file and line passed in.
    kr_CF_Release(object, "View/Timer.cpp", 40);
    EXPECT_TRUE(released);
    kr_CF_Release(nullptr, "View/Timer.cpp", 41);
    EXPECT_EQ(log.text(), "kr_CF_Releaseing NULL in View/Timer.cpp 41\n");
}

}  // namespace QV_MemoryRecordTests
