#pragma once
// Writing zip archives. A writer is made closed, opened with create, filled, and written out by close (or by its
// destructor). Entry names are UTF-8 paths inside the archive.
#include <boost/filesystem/path.hpp>

#include <memory>

#include "QV_View/QV_UserDataMixIn.h"

struct zip;

namespace QV_FileArchive {

enum class Type : int { None = 0, Directory = 1, Zip = 2, Soundset = 3, Locale = 4 };

class Writer : public QV_UserDataMixIn {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() override;

    // A new, empty archive at path. False with a log line when one is open already, something exists at path or
    // the file cannot be made.
    bool create(const boost::filesystem::path& path);
    bool addDirectory(const boost::filesystem::path& pathInArchive);
    // Adds the file at source under the name. The file is read when the archive is written (close), one file at a
    // time, so nothing stays in memory or mapped between additions.
    bool addSourceFile(const boost::filesystem::path& pathInArchive, const boost::filesystem::path& source);
    // Writes everything pending and opens the archive again for more, so that a long run of additions never keeps
    // more than one batch of sources pending.
    bool commit();
    // Writes everything pending and closes the archive; true when nothing was open.
    bool close();
    const boost::filesystem::path& getPath() const { return path; }

private:
    boost::filesystem::path path;
    zip* archive = nullptr;
};

// A zip writer for Zip, Soundset and Locale; null for the other types.
std::unique_ptr<Writer> createWriter(Type type);

}  // namespace QV_FileArchive
