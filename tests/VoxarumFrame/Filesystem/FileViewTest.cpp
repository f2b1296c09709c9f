/*
 * Checks views over bytes in memory and in mapped files, and the lock file. One table of ranges
 * drives every kind of view, so they must agree on what a range covers, except for an offset equal
 * to the length: memory accepts it as empty, a mapping refuses it. Further tests pin the log lines
 * of failed mappings, the checksum and moving. The lock tests take, refuse and release one path
 * through several lock objects, and their steps build on each other.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_FileLock.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace FileViewTests {

namespace fs = boost::filesystem;
using namespace FileFixtures;

namespace {

std::string text(const QV_FileView::Buffer& view) {
    return std::string(reinterpret_cast<const char*>(view.dataConst()), view.size());
}

struct RangeCase {
    size_t offset;
    size_t size;
    // Needed beside covered, since an accepted empty range and a refused one both cover no text;
    // only the data pointer tells them apart.
    bool accepted;
    const char* covered;
};

// A size of 0 means up to the end, and a size running past the end is cut: offset 2 with size 10
// gives "cdef". An offset equal to the length 6 is still accepted, 7 is not.
const RangeCase kRanges[] = {
    {0, 0, true, "abcdef"}, {2, 3, true, "cde"}, {2, 10, true, "cdef"}, {0, 4, true, "abcd"},
    {6, 0, true, ""},       {7, 0, false, ""},   {7, 1, false, ""},
};

}  // namespace

TEST(FileView, StringAndBufferedViewsCoverTheirRange) {
    for (const RangeCase& c : kRanges) {
        QV_FileView::String string(std::string("abcdef"), c.offset, c.size);
        std::string letters = "abcdef";
        QV_FileView::Buffered bytes(std::vector<uint8_t>(letters.begin(), letters.end()), c.offset, c.size);
        for (const QV_FileView::Buffer* view : {static_cast<QV_FileView::Buffer*>(&string), static_cast<QV_FileView::Buffer*>(&bytes)}) {
            EXPECT_EQ(view->data() != nullptr, c.accepted) << c.offset << "," << c.size;
            EXPECT_EQ(text(*view), c.covered) << c.offset << "," << c.size;
        }
    }
}

TEST(FileView, FileMapCoversTheSameRanges) {
    TempFolder temp;
    writeFile(temp.file("letters"), "abcdef");
    for (const RangeCase& c : kRanges) {
        if (c.offset == 6) continue;  // an empty mapping does not exist; see the refused offsets below
        // Captured anew for each range, so that a line logged for one refused range cannot count
        // against the next.
        LogCapture log;
        QV_FileView::FileMap map(temp.file("letters"), c.offset, c.size);
        EXPECT_EQ(text(map), c.covered) << c.offset << "," << c.size;
        EXPECT_EQ(log.text().empty(), c.accepted);
    }
    // Offsets past the first page exercise the aligned mapping.
    std::string big(10000, 'x');
    // With pages of 4096 bytes, offset 5000 lies 904 bytes into the second page, and the view has
    // to add that remainder to the mapped address.
    big.replace(5000, 3, "abc");
    writeFile(temp.file("big"), big);
    EXPECT_EQ(text(QV_FileView::FileMap(temp.file("big"), 5000, 3)), "abc");
    EXPECT_EQ(QV_FileView::FileMap(temp.file("big"), 9990).size(), 10u);
}

TEST(FileView, FileMapFailuresAreLoggedOnce) {
    TempFolder temp;
    writeFile(temp.file("letters"), "abcdef");
    {
        LogCapture log;
        QV_FileView::FileMap missing(temp.file("missing"));
        EXPECT_EQ(missing.size(), 0u);
        EXPECT_EQ(missing.data(), nullptr);
        // A match at position 0 makes this a prefix check, which leaves the system's reason at the
        // end open.
        EXPECT_EQ(log.text().rfind("ERROR: FileMap::Impl::load " + temp.file("missing") + " failed - ", 0), 0u);
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1);
    }
    {
        LogCapture log;
        EXPECT_EQ(QV_FileView::FileMap(temp.file("letters"), 6, 0).size(), 0u);
        EXPECT_EQ(log.text(), "ERROR: load " + temp.file("letters") +
                                  " with offset 6 and file size 6 failed - offset >= file size.\n");
    }
    {
        LogCapture log;
        // A range needs the file size first, so a missing file fails at that step and logs a
        // different line than the whole-file load above.
        EXPECT_EQ(QV_FileView::FileMap(temp.file("missing"), 1, 2).size(), 0u);
        EXPECT_EQ(log.text().rfind("ERROR: load " + temp.file("missing") +
                                       " with offset 1 and size 2 failed while getting file size - ",
                                   0),
                  0u);
    }
}

TEST(FileView, Crc32IsTheStandardCheckValue) {
    TempFolder temp;
    writeFile(temp.file("digits"), "123456789");
    EXPECT_EQ(QV_FileView::String(std::string("123456789")).crc32(), 0xCBF43926u);
    EXPECT_EQ(QV_FileView::FileMap(temp.file("digits")).crc32(), 0xCBF43926u);
    EXPECT_EQ(QV_FileView::String(std::string("xx123456789"), 2, 9).crc32(), 0xCBF43926u);
    // Offset 3 is an accepted empty view and 4 a refused one; both give 0, the CRC-32 of no bytes.
    EXPECT_EQ(QV_FileView::String(std::string("abc"), 3, 0).crc32(), 0u);
    EXPECT_EQ(QV_FileView::String(std::string("abc"), 4, 0).crc32(), 0u);
}

TEST(FileView, HandlesMoveTheirContent) {
    QV_FileView::String first(std::string("abc"));
    QV_FileView::String second(std::move(first));
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(text(second), "abc");
}

TEST(FileLock, OneHolderAtATime) {
    TempFolder temp;
    const std::string path = temp.file("db.lock");
    writeFile(path, "");
    {
        QV_FileLock fresh(path);
        EXPECT_FALSE(fresh.isLocked());
        fresh.unlock();
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_TRUE(fs::exists(path));  // destroying a lock that was never taken deletes nothing

    QV_FileLock first(path);
    QV_FileLock second(path);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.isLocked());
    // Even the holder gets false on a second try, so true means newly taken rather than held.
    EXPECT_FALSE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isLocked());
    EXPECT_EQ(permissionsOf(path), 0644u);
    first.unlock();
    EXPECT_FALSE(first.isLocked());
    EXPECT_FALSE(fs::exists(path));
    // Releasing deleted the file, so this attempt has to create it again at the same path.
    ASSERT_TRUE(second.tryLock());
    {
        // This lock fails and goes out of scope at once; its destructor must not delete the file
        // that the second lock still holds.
        QV_FileLock third(path);
        EXPECT_FALSE(third.tryLock());
    }
    EXPECT_TRUE(second.isLocked());
    EXPECT_TRUE(fs::exists(path));
}

TEST(FileLock, DestructorReleasesAndDeletes) {
    TempFolder temp;
    const std::string path = temp.file("db.lock");
    {
        QV_FileLock lock(path);
        ASSERT_TRUE(lock.tryLock());
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
    QV_FileLock again(path);
    EXPECT_TRUE(again.tryLock());
    EXPECT_FALSE(QV_FileLock(temp.file("no/such/folder/db.lock")).tryLock());
}

}  // namespace FileViewTests
