// Fault loops over the zip writer: the calls libzip makes to write an archive (temp file, stream, writes, close,
// mode, rename) are taken over in this program, and the n-th of them fails (n = 1, 2, ... until a run no longer
// reaches the fault), with a full disk or an I/O error, once or from then on. Every run must report its failure
// with a log line and leave what was there before: no archive when it was new, the committed members when it was
// appended to, and no temp file beside it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>
#include <memory>
#include <string>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

struct Faults {
    bool armed = false;
    bool persistent = false;
    bool fired = false;
    int failAt = 0;
    int calls = 0;
    int error = ENOSPC;
} gFaults;

bool failNow() {
    if (!gFaults.armed) return false;
    ++gFaults.calls;
    if (gFaults.calls != gFaults.failAt && !(gFaults.persistent && gFaults.fired)) return false;
    gFaults.fired = true;
    errno = gFaults.error;
    return true;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The file calls libzip writes through, as this program's own: each either fails on purpose or goes on to the
// real one.
extern "C" {
int mkstemp(char* pattern) {
    static const auto real = next<int (*)(char*)>("mkstemp");
    return failNow() ? -1 : real(pattern);
}
FILE* fdopen(int fd, const char* mode) noexcept {
    static const auto real = next<FILE* (*)(int, const char*)>("fdopen");
    return failNow() ? nullptr : real(fd, mode);
}
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    static const auto real = next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    return failNow() ? 0 : real(data, size, count, stream);
}
int fclose(FILE* stream) {
    static const auto real = next<int (*)(FILE*)>("fclose");
    const bool fail = failNow();
    const int result = real(stream);  // the stream goes either way, as after a late write error
    if (!fail) return result;
    errno = gFaults.error;
    return EOF;
}
int chmod(const char* path, mode_t mode) noexcept {
    static const auto real = next<int (*)(const char*, mode_t)>("chmod");
    return failNow() ? -1 : real(path, mode);
}
int rename(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return failNow() ? -1 : real(from, to);
}
}

namespace archive_writer_fault_loop {
namespace {

namespace fs = boost::filesystem;
using Members = std::map<std::string, std::string>;

Members readMembers(const fs::path& archive) {
    QV_FileArchive::ZIP::Reader reader;
    Members members;
    if (!reader.load(archive, QV_FileArchive::Reader::Archive, {})) return {{"", "unreadable"}};
    for (const QV_FileArchive::Entry& entry : reader.getEntries()) {
        const std::optional<QV_FileView::Buffer> bytes = reader.loadFile(entry.name);
        members[entry.name] = bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size())
                                    : std::string(entry.size == 0 ? "" : "unreadable");
    }
    return members;
}

std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kFirst = std::string(5000, 'a');
const std::string kSecond = "second member";
const std::string kSource = std::string(3000, 's');

struct WriteRun {
    bool reported = true;   // every call of the body succeeded
    bool committed = false; // the first part (create, add, commit) succeeded
};

// A new archive: create, one member, commit; then a second member, a folder, a file from disk, close.
WriteRun writeArchive(const fs::path& archive, const fs::path& source) {
    WriteRun run;
    std::unique_ptr<QV_FileArchive::Writer> writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Soundset);
    run.reported = writer->create(archive) && writer->addFile("Presets/first.kfp", kFirst.data(), kFirst.size(), false) &&
                   writer->commit();
    run.committed = run.reported;
    run.reported = run.reported && writer->addFile("Presets/second.kfp", kSecond.data(), kSecond.size(), false) &&
                   writer->addDirectory("Empty/") && writer->addFile("Docs/source.txt", source, false) &&
                   writer->close();
    return run;
}

TEST(ArchiveWriterFaultLoop, EveryInjectedFailureIsReportedAndKeepsWhatWasThere) {
    const struct {
        const char* name;
        int error;
        bool persistent;
    } modes[] = {
        {"disk full once", ENOSPC, false},
        {"disk full from then on", ENOSPC, true},
        {"I/O error once", EIO, false},
        {"I/O error from then on", EIO, true},
    };
    const Members committed = {{"Presets/first.kfp", kFirst}};
    const Members complete = {{"Presets/first.kfp", kFirst},
                              {"Presets/second.kfp", kSecond},
                              {"Empty", ""},
                              {"Docs/source.txt", kSource}};
    int points = 0, lost = 0;
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        int failAt = 1;
        for (;; ++failAt) {
            SCOPED_TRACE(failAt);
            TempFolder temp;
            const fs::path folder = fs::path(temp.path()) / "out";
            fs::create_directories(folder);
            const fs::path source = fs::path(temp.path()) / "source.txt";
            FileFixtures::writeFile(source, kSource);
            LogCapture log;
            gFaults = {true, mode.persistent, false, failAt, 0, mode.error};
            const WriteRun run = writeArchive(folder / "Set.krl-soundset", source);  // the writer is gone after it
            const bool fired = gFaults.fired;
            gFaults.armed = false;
            if (!fired) {
                EXPECT_TRUE(run.reported);
                EXPECT_EQ(readMembers(folder / "Set.krl-soundset"), complete);
                break;
            }
            ++points;
            const std::vector<std::string> listing = folderListing(folder);
            bool intact;
            if (run.reported) {
                intact = readMembers(folder / "Set.krl-soundset") == complete;
            } else if (run.committed) {
                intact = readMembers(folder / "Set.krl-soundset") == committed &&
                         listing == std::vector<std::string>{"Set.krl-soundset"};
            } else {
                intact = listing.empty() || (listing == std::vector<std::string>{"Set.krl-soundset"} &&
                                             readMembers(folder / "Set.krl-soundset") == committed);
            }
            lost += !intact;
            EXPECT_TRUE(intact) << "reported " << run.reported << ", committed " << run.committed << ", "
                                << listing.size() << " files in the folder";
            if (!run.reported) { EXPECT_TRUE(log.contains("ERROR")) << "a failure says so in the log"; }
            ASSERT_LT(failAt, 500) << "the body never ran without reaching its fault";
        }
        EXPECT_GT(failAt, 3) << "the body makes file calls to fail";
    }
    std::printf("zip writer fault loops: %d injection points, %d lost or corrupted data\n", points, lost);
    RecordProperty("injection_points", points);
    RecordProperty("lost_or_corrupt", lost);
}

}  // namespace
}  // namespace archive_writer_fault_loop
