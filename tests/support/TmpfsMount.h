#pragma once
// A tmpfs of the test's own mounted on a folder, so that a test has a second file system beside its temporary
// folder (whatever file system that is), as a musician's second disk or a tmpfs /tmp. It needs root: where it
// cannot be had, why() says so and the test skips. The mount is made in a mount namespace of the process's own
// where the process may still take one (while it has one thread), else beside the machine's mounts, and it goes
// when the object does.
#include <string>

class TmpfsMount {
public:
    // Mounts at folder (made when missing); options as mount(8) takes them ("size=64k").
    explicit TmpfsMount(const std::string& folder, const std::string& options = "size=64m");
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    // Why there is no mount; empty when there is one.
    const std::string& why() const { return why_; }
    const std::string& path() const { return folder_; }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};
