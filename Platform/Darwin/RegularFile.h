#pragma once
// A file opened for reading that is known to be a regular file. Whatever stands at the path cannot hold the
// program: the open never blocks (a named pipe would wait for a writer for good), and a named pipe, a folder, a
// device or a socket is refused before a byte is read. What is checked is the file opened, not the name, so
// nothing can take its place between the check and the reads. The descriptor stays non-blocking, which a regular
// file's reads and maps do not heed.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace Platform::Darwin {

// What a file of this type (st_mode) is called where it stands in a regular file's place: "a named pipe", "a
// folder", "a device", "a socket"; empty for a regular file.
const char* kindOfFile(mode_t mode);

class RegularFile {
public:
    RegularFile() = default;
    explicit RegularFile(const char* path);
    explicit RegularFile(const std::string& path) : RegularFile(path.c_str()) {}
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // The size of the file opened (0 when none is open).
    uint64_t size() const { return size_; }
    // Its permission bits (0 when none is open).
    mode_t permissions() const { return permissions_; }
    // Why no file is open: the open's error number (ENOENT: nothing at the path), or 0 when a file is open or
    // something other than a regular file stands at the path.
    int error() const { return error_; }
    bool isNotRegular() const { return refusedType_ != 0; }
    // What stands at the path instead of a regular file: "a named pipe", "a folder", "a device", "a socket".
    const char* refusedKind() const;
    // The reason as a log line takes it: "not a regular file (a named pipe)" or the system's text of the error.
    std::string errorText() const;

    // Hands the descriptor over: the caller closes it. -1 when none is open.
    int release();
    // Hands the file over as a stdio stream for reading; null when none is open or the stream cannot be made.
    std::FILE* releaseAsStream();
    // A name of the file opened for libraries that open by name: they reach this file, whatever happens to the
    // path meanwhile, while this object keeps it open.
    std::string openedPath() const;

private:
    void close();

    int descriptor_ = -1;
    int error_ = 0;
    mode_t refusedType_ = 0;
    uint64_t size_ = 0;
    mode_t permissions_ = 0;
    std::string path_;
};

}  // namespace Platform::Darwin
