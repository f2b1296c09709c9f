#pragma once
// A real path for the content of one clipboard item while a command works with it: a packed folder is unpacked
// into a promise folder, a promised file is written into one, a plain path is handed out as it is. The helper
// removes the promise folder it made, and nothing else, when it goes. Promise folders lie in one private folder
// of the user (made once, owner only), named "com.vost.clipboard-promises." and the first free number from 1.
// Main thread only.
#include <boost/filesystem/path.hpp>

#include <optional>

#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace QV_Clipboard {

// The private folder that holds every promise folder of the process; none when it cannot be made.
std::optional<boost::filesystem::path> promiseRoot();
// Makes the next free promise folder in the private folder: the path, or none when none can be made.
std::optional<boost::filesystem::path> makePromiseFolder();

class PathHelper {
public:
    // mode 1 unpacks a packed folder; any other mode hands its archive out like a plain path.
    PathHelper(Item* item, Type type, int mode);
    PathHelper(PathHelper&& other) noexcept;
    PathHelper& operator=(PathHelper&& other) noexcept;
    PathHelper(const PathHelper&) = delete;
    PathHelper& operator=(const PathHelper&) = delete;
    ~PathHelper();

    // The path to use for the item's content; a temporary one is made once and handed out again afterwards.
    std::optional<boost::filesystem::path> getPath();

private:
    void removeTemporary();

    Item* item_ = nullptr;
    Type type_ = kNone;
    std::optional<boost::filesystem::path> path_;
    int mode_ = 0;
    // The promise folder this helper made: the only thing it ever removes.
    std::optional<boost::filesystem::path> promiseFolder_;
};

}  // namespace QV_Clipboard
