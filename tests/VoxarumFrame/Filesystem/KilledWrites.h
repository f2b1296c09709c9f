#pragma once
// Writes killed in the middle: the write runs in a child process that is killed (SIGKILL) as its replacing file is
// about to be synced and renamed over the target, so it leaves what a kill at that moment leaves. And the clock of
// a file turned back, as if it had been left there a while ago.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

namespace KilledWrites {

inline void killDuringWrite(const std::function<void()>& write) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QV_ReplacingFile::setObserverForTesting([](const QV_ReplacingFile::Step& step) {
            if (step.kind == QV_ReplacingFile::Step::SyncFile) ::kill(::getpid(), SIGKILL);
        });
        write();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write ended before its sync";
}

inline void changedAgo(const boost::filesystem::path& path, std::chrono::seconds ago) {
    boost::filesystem::last_write_time(path, std::time(nullptr) - std::time_t(ago.count()));
}

// The names in the folder (not below).
inline std::set<std::string> namesIn(const boost::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace KilledWrites
