#pragma once
// A folder that is filled beside its destination and put in the destination's place only once complete, so a
// killed or failed unpack never leaves half-written files under their final names, and a folder it replaces
// stays where it was until the new one is complete.
//
// The content goes into ".<name>.XXXX-XXXX-XXXX.unpack/<name>" in the destination's parent; the outer folder is
// hidden from scans and locked while this object lives, so a cleaner can tell a dead unpack's leftovers from a
// running one's.
#include <boost/filesystem/path.hpp>

#include <string>

class QV_StagingFolder {
public:
    explicit QV_StagingFolder(const boost::filesystem::path& destination);
    QV_StagingFolder(const QV_StagingFolder&) = delete;
    QV_StagingFolder& operator=(const QV_StagingFolder&) = delete;
    // Without a successful commit everything staged is removed and the destination stays as it was.
    ~QV_StagingFolder();

    bool isOpen() const { return lock_ >= 0; }
    // Where the content goes; it takes the destination's name once committed.
    const boost::filesystem::path& path() const { return content_; }
    const std::string& error() const { return error_; }

    // Syncs what was written and puts it in place. With replace, a folder at the destination is exchanged for the
    // new one in one step and then goes to the trash; without it, anything at the destination makes the commit fail.
    bool commit(bool replace);

    // Whether a file name is that of a staging folder.
    static bool isStagingName(const std::string& fileName);

private:
    void discard();

    boost::filesystem::path destination_;
    boost::filesystem::path root_;
    boost::filesystem::path content_;
    int lock_ = -1;
    std::string error_;
};
