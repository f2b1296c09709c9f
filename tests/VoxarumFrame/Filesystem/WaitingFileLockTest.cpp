// The waiting lock between processes: a waiter goes on when the holder lets go, and it then holds the lock on the
// file that carries the name, though the holder removed the one it waited on; it gives up at its bound on a holder
// that never lets go. Shared holders hold together, and the last removes the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace waiting_file_lock_test {

// Whether another process could take the lock now, tried without waiting on the file the name leads to.
bool freeToTake(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    const bool taken = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return taken;
}

TEST(WaitingFileLock, AWaiterHoldsTheFileThatCarriesTheNameOnceTheHolderLetsGo) {
    TempFolder folder;
    const std::string path = folder.file("Library.setup");
    int start[2], held[2], release[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Forked before the holder locks: a process that inherited the holder's descriptor would keep its lock.
    child_process::Child waiter([&] {
        char signal = 0;
        if (::read(start[0], &signal, 1) != 1) return std::string("no start");
        // A bound far above the holder's letting go on a loaded machine: this waiter is to get the lock.
        QV_WaitingFileLock lock(path, std::chrono::minutes(10));
        // Held until the test has looked.
        if (::write(held[1], &signal, 1) != 1 || ::read(release[0], &signal, 1) != 1) return std::string("no pipe");
        return std::string();
    });
    std::optional<QV_WaitingFileLock> holder(std::in_place, path);
    ASSERT_EQ(::write(start[1], "s", 1), 1);
    ::close(held[1]);
    while (!child_process::holdsOpen(waiter.pid, path) && !waiter.ended()) ::usleep(1000);
    holder.reset();
    char signal = 0;
    ASSERT_EQ(::read(held[0], &signal, 1), 1);
    EXPECT_FALSE(freeToTake(path)) << "two processes held the lock at once";
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    EXPECT_EQ(waiter.end().answer, "");
    EXPECT_FALSE(std::filesystem::exists(path)) << "the last holder leaves no lock file";
    for (int fd : {start[0], start[1], held[0], release[0], release[1]}) ::close(fd);
}

// A holder that is stopped (a host suspended from its terminal, a debugger) never lets go: a waiter gives up at its
// bound with QV_LockBusy rather than hang, and the lock is free at once when the holder is gone. Shared holders hold
// together; one exclusive holder keeps out every other.
TEST(WaitingFileLock, AWaiterGivesUpAtItsBoundWhileAStoppedHolderHolds) {
    using Kind = QV_WaitingFileLock::Kind;
    const struct {
        const char* what;
        Kind held, wanted;
        const char* answer;
    } cases[] = {
        {"exclusive, wanted exclusive", Kind::Exclusive, Kind::Exclusive, "busy"},
        {"exclusive, wanted shared", Kind::Exclusive, Kind::Shared, "busy"},
        {"shared, wanted exclusive", Kind::Shared, Kind::Exclusive, "busy"},
        {"shared, wanted shared", Kind::Shared, Kind::Shared, "held"},
    };
    TempFolder folder;
    const std::string path = folder.file("Library.tagsdb.inuse");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            QV_WaitingFileLock held(path, QV_LockWait::bound(), c.held);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
        ASSERT_TRUE(WIFSTOPPED(status));
        // In a process of its own, so that a wait without end shows as one, not as a test that never ends.
        child_process::Child waiter([&] {
            try {
                QV_WaitingFileLock lock(path, std::chrono::milliseconds(200), c.wanted);
                return std::string("held");
            } catch (const QV_LockBusy&) {
                return std::string("busy");
            }
        });
        EXPECT_TRUE(waiter.endsWithin(std::chrono::minutes(2))) << "the waiter did not give up";
        EXPECT_EQ(waiter.end().answer, c.answer);
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        // Free once the holder is gone: tried once, taken at once.
        EXPECT_NO_THROW({ QV_WaitingFileLock taken(path, std::chrono::milliseconds(0), c.wanted); });
    }
}

// The last of several shared holders removes the lock file as it lets go; an earlier one leaves it to the others.
TEST(WaitingFileLock, TheLastSharedHolderRemovesTheFile) {
    TempFolder folder;
    const std::string path = folder.file("Library.tagsdb.inuse");
    const auto shared = QV_WaitingFileLock::Kind::Shared;
    std::optional<QV_WaitingFileLock> first(std::in_place, path, QV_LockWait::bound(), shared);
    std::optional<QV_WaitingFileLock> second(std::in_place, path, QV_LockWait::bound(), shared);
    EXPECT_THROW({ QV_WaitingFileLock exclusive(path, std::chrono::milliseconds(0)); }, QV_LockBusy);
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(path)) << "the other holder still uses it";
    second.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace waiting_file_lock_test
