#pragma once
// Runs a piece of work in a child process of its own, for measurements that a process's history would change: a
// module once loaded keeps the pages it touched, its statics and its log for the life of the process, as memory
// that another instance gave back stays with the process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

// What the work returned in the child, or nothing when the child did not end on its own with all of it written.
// Call it where the calling process has no thread of its own running (the child starts with this thread alone).
inline std::optional<std::string> runInFreshProcess(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string result = work();
        size_t written = 0;
        for (ssize_t n; written < result.size() &&
                        (n = write(pipeEnds[1], result.data() + written, result.size() - written)) > 0;)
            written += size_t(n);
        _exit(written == result.size() ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; child > 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

// Plain records through the pipe: their bytes, and back.
template <typename Record>
std::string bytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

template <typename Record>
bool fromBytes(const std::string& bytes, Record& record, size_t offset = 0) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (bytes.size() < offset + sizeof record) return false;
    std::memcpy(&record, bytes.data() + offset, sizeof record);
    return true;
}
