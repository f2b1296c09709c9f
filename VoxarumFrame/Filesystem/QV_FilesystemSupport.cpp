// Copying, moving, folder creation and permission repair.
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

#include <boost/filesystem.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>

#include "Platform/Darwin/FileCopy.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FilesystemSupport {
namespace {

using PathPair = std::pair<fs::path, fs::path>;

// Everything a tree copy will do, settled before anything is written. Pairs are (source, target),
// and a folder stands after its parent, so creating them in list order works.
struct CopyPlan {
    std::vector<fs::path> folders;
    std::vector<PathPair> files;
    // Folder links whose target was already gathered: recreated as links, since following them again would
    // copy a tree into itself without end.
    std::vector<PathPair> links;
};

// Walks the tree with a stack of its own instead of recursion. It must finish before the target is
// created: when /a is copied to /a/b, the listing of /a then does not yet hold the new b, and the
// copy does not contain itself.
CopyPlan gatherCopy(const fs::path& source, const fs::path& target) {
    CopyPlan plan;
    plan.folders.push_back(target);
    // Canonical paths, so a folder reached by way of a link is recognized as the same one. The
    // source counts from the start: a link /a/l back to /a is not followed.
    std::set<fs::path> gathered{fs::canonical(source)};
    std::vector<PathPair> stack{{source, target}};
    while (!stack.empty()) {
        PathPair folder = stack.back();
        stack.pop_back();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.first)) {
            fs::path to = folder.second / entry.path().filename();
            // The status follows links, so a link to a file is planned as a file, and a link to a
            // folder not gathered yet is entered like a folder.
            if (!fs::is_directory(entry.status())) {
                plan.files.emplace_back(entry.path(), to);
            } else if (gathered.insert(fs::canonical(entry.path())).second) {
                stack.emplace_back(entry.path(), to);
                plan.folders.push_back(to);
            } else if (fs::is_symlink(entry.symlink_status())) {
                plan.links.emplace_back(entry.path(), to);
            }
        }
    }
    return plan;
}

// One file through the platform's copy, which works between file systems and leaves nothing half written.
void copyItem(const fs::path& from, const fs::path& to) {
    std::string failure;
    // A true result means failure. It is thrown so that copy() can undo the tree and log the text.
    if (Platform::Darwin::copyFile(from.string(), to.string(), Platform::Darwin::CopyTarget::MustBeFree, &failure))
        throw std::runtime_error(failure);
}

// Zero, or the error number: whatever the copy wrote on the target's file system is on its device.
int syncFileSystemOf(const fs::path& path) {
    // Any descriptor on the file system will do for syncfs. O_NONBLOCK keeps the open from waiting
    // when the path is a named pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    // The error number is taken before the close, which could overwrite it.
    const int result = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

}  // namespace

// A missing source or a taken target gives false without a log line; what throws is logged once,
// in the outer handler.
bool copy(const fs::path& source, const fs::path& target) {
    try {
        if (!fs::exists(source)) return false;
        if (fs::exists(target)) return false;
        if (!fs::is_directory(source)) {
            copyItem(source, target);
            return true;
        }
        CopyPlan plan = gatherCopy(source, target);
        // Made here, so what a failure leaves below it is this copy's own and goes with it: a copy that stops half
        // way leaves no part of a tree under the target's name. One made meanwhile by another is left alone.
        if (!fs::create_directory(target)) return false;
        try {
            // The first entry is the target itself. It exists by now, which create_directory
            // reports as false and not as an error. Files and links come after all folders because
            // they need their parents.
            for (const fs::path& folder : plan.folders) fs::create_directory(folder);
            for (const PathPair& file : plan.files) copyItem(file.first, file.second);
            for (const PathPair& link : plan.links) fs::copy_symlink(link.first, link.second);
        } catch (const std::exception&) {
            boost::system::error_code ignored;
            // A failed cleanup is ignored so that the log names the error that stopped the copy.
            fs::remove_all(target, ignored);
            throw;
        }
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Could not copy {} to {} - {}.", source.string(), target.string(), e.what());
        return false;
    }
}

// True only when the source is gone from its old name and the target is complete. After false, the
// source may still be there beside a full copy.
bool move(const fs::path& source, const fs::path& target) {
    boost::system::error_code error;
    fs::rename(source, target, error);
    if (!error) return true;
    // EXDEV says the two paths lie on different file systems, the one failure that copying can get
    // round. Any other would meet the copy too or calls for a decision by the caller, so it ends
    // here.
    if (error.value() != EXDEV) {
        QV_FormattedLog::print("Could not move {} to {} - {}.", source.string(), target.string(), error.message());
        return false;
    }
    if (!QV_FilesystemSupport::copy(source, target)) return false;
    // The source goes only once its copy would outlive a crash: until then both stay.
    if (const int failure = syncFileSystemOf(target)) {
        QV_FormattedLog::print("Could not move {} to {} - the copy could not be synced: {}.", source.string(),
                               target.string(), std::strerror(failure));
        boost::system::error_code ignored;
        // The source is still whole, so the unsynced copy is dropped and the state before the call
        // returns.
        fs::remove_all(target, ignored);
        return false;
    }
    boost::system::error_code removal;
    // Removal may stop part way, with some of the source already deleted. The target is therefore
    // kept: it is the one complete copy.
    fs::remove_all(source, removal);
    if (removal) {
        QV_FormattedLog::print("Moved {} to {}, but {} could not be removed: {}.", source.string(), target.string(),
                               source.string(), removal.message());
        return false;
    }
    return true;
}

// Unlike copy(), this undoes nothing: files laid before a failure stay in the target. The error
// text is written only on failure.
bool copyInto(const fs::path& source, const fs::path& target, std::string& error) {
    const std::string prefix = "could not copy " + source.string() + " to " + target.string() + ": ";
    boost::system::error_code failure;
    fs::create_directories(target, failure);
    // An iterator that cannot open or advance sets failure, which ends the loop and becomes the
    // message after it.
    for (fs::recursive_directory_iterator it(source, failure), end; !failure && it != end; it.increment(failure)) {
        // Keeps the place below the source: with source /s and target /t, /s/a/b.txt goes to
        // /t/a/b.txt.
        const fs::path to = target / fs::relative(it->path(), source);
        if (fs::is_directory(it->path())) {
            // The iterator yields a folder before its contents, so the files below find it made.
            // One that exists already is no error.
            fs::create_directories(to, failure);
            continue;
        }
        std::string copyFailure;
        if (Platform::Darwin::copyFile(it->path().string(), to.string(), Platform::Darwin::CopyTarget::Replace,
                                       &copyFailure)) {
            error = prefix + copyFailure;
            return false;
        }
    }
    if (failure) error = prefix + failure.message();
    return !failure;
}

// An existing folder is repaired as well, so false can also mean that the folder is there but its
// permissions could not be set.
bool createDirectory(const fs::path& path) {
    try {
        if (fs::exists(path)) {
            if (!fs::is_directory(path)) return false;
        } else {
            fs::create_directories(path);
        }
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Could not create dir at {} - {}.", path.string(), e.what());
        return false;
    }
    return fixPermissions(path);
}

bool fixPermissions(const fs::path& path) {
    try {
        fs::file_status status = fs::status(path);
        if (!fs::exists(status)) return true;  // permissions not known: nothing to repair
        fs::perms permissions = status.permissions();
        // add_perms joins the bits to the present mode instead of replacing it: 0455 lacks owner
        // write and execute and becomes 0755, with group and others as they were.
        if ((permissions & fs::owner_all) != fs::owner_all) fs::permissions(path, fs::add_perms | fs::owner_all);
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error: Failed to fix permissions for '{}': {}", path.string(), e.what());
    } catch (...) {
        QV_FormattedLog::print("Error: Failed to fix permissions for '{}'", path.string());
    }
    return false;
}

// Takes the numeric value of boost's perms. 0755 gives "owner_all group_read group_exe others_read
// others_exe ", with the trailing space of each word kept.
std::string permissionsToString(int permissions) {
    // Tested first, since this value has every bit set and would otherwise be spelled out as all
    // the words.
    if (permissions == 0xFFFF) return "perms_not_known";
    if (permissions == 0) return "no_perms";
    struct Word {
        int bits;
        const char* text;
    };
    // Each class reads "..._all " when all three of its bits are set, else one word per bit.
    static const Word classes[3][4] = {
        {{0x1C0, "owner_all "}, {0x100, "owner_read "}, {0x80, "owner_write "}, {0x40, "owner_exe "}},
        {{0x38, "group_all "}, {0x20, "group_read "}, {0x10, "group_write "}, {0x8, "group_exe "}},
        {{0x7, "others_all "}, {0x4, "others_read "}, {0x2, "others_write "}, {0x1, "others_exe "}},
    };
    // The table's order, not the bits' order, is the order in the text. A value with none of the
    // listed bits, such as 0x8000, gives an empty string.
    static const Word flags[] = {{0x4000, "symlink_perms "}, {0x800, "set_uid_on_exe "}, {0x400, "set_gid_on_exe "},
                                 {0x200, "sticky_bit "},     {0x1000, "add_perms "},     {0x2000, "remove_perms "}};
    std::string text;
    for (const auto& words : classes) {
        if ((permissions & words[0].bits) == words[0].bits) {
            text += words[0].text;
            continue;
        }
        for (int i = 1; i < 4; ++i)
            if (permissions & words[i].bits) text += words[i].text;
    }
    for (const Word& flag : flags)
        if (permissions & flag.bits) text += flag.text;
    return text;
}

// False also stands for "could not tell": a path that does not exist makes canonical throw, which
// is logged.
bool pathsOnSameVolume(const fs::path& a, const fs::path& b) {
    try {
        fs::path first = fs::canonical(a);
        fs::path second = fs::canonical(b);
        struct stat firstInfo {};
        struct stat secondInfo {};
        // With the links already resolved, lstat describes the real items, so the device numbers
        // are those of the targets and not of the links.
        if (::lstat(first.c_str(), &firstInfo) != 0 || ::lstat(second.c_str(), &secondInfo) != 0) return false;
        return firstInfo.st_dev == secondInfo.st_dev;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error-pathsOnSameVolume: {}", e.what());
    } catch (...) {
    }
    return false;
}

}  // namespace QV_FilesystemSupport
