/*
 * Recognises this library's temporary files and staging folders by name alone and removes those
 * that no writer holds. The folder sweep puts each entry through the same name test and hold
 * check, so entries with other names stay untouched.
 */
#include "QV_Files/Database/QV_StaleFiles.h"

#include <boost/filesystem/operations.hpp>

#include <chrono>

#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"
#include "QV_Files/Archives/QV_StagingFolder.h"

namespace fs = boost::filesystem;

namespace QV_StaleFiles {

bool isOwnTemporary(const fs::path& path) {
    const std::string name = path.filename().string();
    return QV_ReplacingFile::isTemporaryName(name) || QV_StagingFolder::isStagingName(name);
}

bool removeIfStale(const fs::path& path) {
    const std::string name = path.filename().string();
    if (QV_ReplacingFile::isTemporaryName(name))
        return QV_WriterLeftovers::removeIfUnheld(path, QV_WriterLeftovers::Kind::File, std::chrono::seconds(0));
    if (QV_StagingFolder::isStagingName(name))
        return QV_WriterLeftovers::removeIfUnheld(path, QV_WriterLeftovers::Kind::Folder, std::chrono::seconds(0));
    return false;
}

size_t removeIn(const fs::path& folder) {
    size_t removed = 0;
    boost::system::error_code error;
    // The error_code overloads do not throw: a folder that cannot be opened yields no entries, and
    // a failing step ends the loop with the count so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        removed += removeIfStale(entry->path());
    return removed;
}

}  // namespace QV_StaleFiles
