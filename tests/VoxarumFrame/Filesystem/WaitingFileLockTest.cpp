// The waiting lock between processes: a waiter goes on when the holder lets go, and it then holds the lock on the
// file that carries the name, though the holder removed the one it waited on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
        QV_WaitingFileLock lock(path);
        // Held until the test has looked.
        if (::write(held[1], &signal, 1) != 1 || ::read(release[0], &signal, 1) != 1) return std::string("no pipe");
        return std::string();
    });
    std::optional<QV_WaitingFileLock> holder(std::in_place, path);
    ASSERT_EQ(::write(start[1], "s", 1), 1);
    ::close(held[1]);
    while (!child_process::waitsForALock(waiter.pid) && !waiter.ended()) ::usleep(1000);
    holder.reset();
    char signal = 0;
    ASSERT_EQ(::read(held[0], &signal, 1), 1);
    EXPECT_FALSE(freeToTake(path)) << "two processes held the lock at once";
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    EXPECT_EQ(waiter.end().answer, "");
    EXPECT_FALSE(std::filesystem::exists(path)) << "the last holder leaves no lock file";
    for (int fd : {start[0], start[1], held[0], release[0], release[1]}) ::close(fd);
}

}  // namespace waiting_file_lock_test
