// Unpacking archives into folders: the threaded job with progress and a question for existing destinations, and
// the synchronous unpack of a pasted archive.
#include <boost/filesystem/operations.hpp>

#include <exception>

#include "QV_Files/Archives/QV_ArchiveJobSupport.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_ArchiveNotes.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Archives/QV_StagingFolder.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

// Reads an archive through a Reader, writes its entries into a staging folder and lets that folder
// take the destination's name at the end. The threaded path runs from unpack through runUnpack and
// __unpack to unpackOne for each pair, sharing the progress and the context, whose mode carries
// the user's answer from one pair to the next. unpackSynced does the same work on the caller's
// thread without questions or progress, and gives up at the first entry it cannot unpack. Both
// leave cleaning up to the staging folder's destructor, so they can return early at any point
// before the commit.
enum class FolderOutcome { Created, NotCreated, Failed };

// Zips often list no folder entries, and may list a folder after its files: missing parents are made, and a
// folder that is already there counts as made.
FolderOutcome makeFolder(const fs::path& target, std::string& errorText) {
    boost::system::error_code error;
    // Asked first, so a folder already made for an earlier file's path is a plain success.
    if (fs::is_directory(target, error)) return FolderOutcome::Created;
    fs::create_directories(target, error);
    if (error) {
        errorText = error.message();
        return FolderOutcome::Failed;
    }
    // The folder is looked up again instead of trusting the return value of create_directories,
    // which tells whether something new was made, not whether the folder is there.
    return fs::is_directory(target, error) ? FolderOutcome::Created : FolderOutcome::NotCreated;
}

// The reason for a failure is dropped; the callers report the file that could not be written.
bool makeParentOf(const fs::path& target) {
    std::string ignored;
    return makeFolder(target.parent_path(), ignored) == FolderOutcome::Created;
}

// False when the pair is to be left alone. A folder to be replaced stays until the new one is complete.
bool mayUseDestination(const fs::path& destination, Verbose verbose, QV_DisplayInfo::Progress& progress,
                       PackThreadContext& context) {
    boost::system::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as something in the
    // way.
    if (!fs::exists(fs::symlink_status(destination, error))) return true;
    // Mode 4 means no answer yet. Once the mode holds another value, later pairs go by it without
    // a question.
    if (context.mode == 4)
        askReplaceOrSkip(context, "Error", "Folder '{filename}' already exists.", destination.string());
    // "Stop" keeps the folder as well: nothing the user has is thrown away unasked.
    if (context.mode == 1 || context.mode == 0) {
        QV_FormattedLog::print("ERROR: pack failed, destination archive '{}' already exists.", destination.string());
        progress.setMessage(fmt::format("unpacking '{}' aborted", destination.stem().string()));
        return false;
    }
    // Nothing is removed at this point; the old folder is exchanged only in the commit at the end
    // of unpackOne.
    ArchiveNotes{verbose}("pack: '{}' already exists, will remove.", destination.string());
    return true;
}

// False means the pair was skipped, failed or had a refused entry, so it does not by itself say
// that the destination is unchanged.
bool unpackOne(const fs::path& source, const fs::path& destination, Verbose verbose,
               QV_DisplayInfo::Progress& progress, PackThreadContext& context) {
    const std::string name = source.stem().string();
    if (!mayUseDestination(destination, verbose, progress, context)) return false;
    std::unique_ptr<Reader> reader = createReader(source);
    if (!reader) {
        QV_FormattedLog::print("ERROR: unpack failed, source path '{}' has no reader.", source.string());
        return false;
    }
    if (!reader->load(source, Reader::Archive, {})) {
        QV_FormattedLog::print("ERROR: unpack failed, source path '{}' could not be loaded.", source.string());
        return false;
    }
    boost::system::error_code error;
    // A bare name has no parent to make, and the short circuit then leaves error clear. The value
    // is true only if a folder was really created, which decides about the note below.
    const bool created = !destination.parent_path().empty() && fs::create_directories(destination.parent_path(), error);
    if (error) {
        QV_FormattedLog::print("ERROR: unpack failed, can't create destination directories for path {}.",
                               destination.string());
        return false;
    }
    if (created) ArchiveNotes{verbose}("unpack: created path '{}'.", destination.parent_path().string());
    // Must come after the parent exists, since the staging folder is created directly inside it
    // and makes just its own level. From here on each return without a commit removes what was
    // staged.
    QV_StagingFolder staging(destination);
    if (!staging.isOpen()) {
        QV_FormattedLog::print("ERROR: unpack failed, can't create a folder beside {} - {}.", destination.string(),
                               staging.error());
        return false;
    }
    progress.setMessage(fmt::format("unpacking '{}'", name));
    QV_FormattedLog::print("unpacking '{}' into '{}'.", source.string(), destination.string());

    // A refused entry leaves the rest of the set usable; a file that cannot be written makes it incomplete, and an
    // incomplete set never takes the destination's place.
    bool result = true;
    bool complete = true;
    const std::vector<Entry>& entries = reader->getEntries();
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        // Only joined here; nothing is created at this path until the name has passed the check on
        // the next line.
        const fs::path target = staging.path() / entry.name;
        if (!isSafeEntryName(entry.name)) {
            QV_FormattedLog::print("ERROR: unpack refused entry {}:{}, it leads outside the destination.",
                                   source.string(), entry.name);
            // Only result is cleared, not complete: the set is still committed without this entry,
            // and the caller gets false.
            result = false;
        } else if (entry.size == 0) {
            std::string errorText;
            switch (makeFolder(target, errorText)) {
                case FolderOutcome::Created: break;
                case FolderOutcome::NotCreated:
                    QV_FormattedLog::print("ERROR: could not create directory {}:{}.", source.string(),
                                           target.string());
                    result = complete = false;
                    break;
                case FolderOutcome::Failed:
                    QV_FormattedLog::print("ERROR: could not create directory {}:{} - {}.", source.string(),
                                           target.string(), errorText);
                    result = complete = false;
                    break;
            }
        } else if (!makeParentOf(target) || !reader->extractFile(entry.name, target)) {
            QV_FormattedLog::print("ERROR: could not copy file {}:{} to {}.", source.string(), entry.name,
                                   target.string());
            result = complete = false;
        } else {
            ArchiveNotes{verbose}("unpack: copied archive file {} to {}.", entry.name, target.string());
        }
        // k counts from 0, so four entries report 0, 25, 50 and 75. Without entries the loop body
        // never runs and nothing is divided by zero.
        progress.setFraction(float(k) / float(entries.size()) * 100.0f);
    }
    // The loop has gone through all entries by now, so the log names each one that failed, not
    // just the first.
    if (!complete) {
        QV_FormattedLog::print("ERROR: unpack of '{}' incomplete, '{}' left as it was.", source.string(),
                               destination.string());
        return false;
    }
    // Replacing is allowed because mayUseDestination has cleared it; with nothing at the
    // destination the commit is a plain rename. A file there, instead of a folder, makes it fail.
    if (!staging.commit(true)) {
        QV_FormattedLog::print("ERROR: unpack failed, could not put '{}' in place - {}.", destination.string(),
                               staging.error());
        return false;
    }
    progress.setMessage(fmt::format("soundset '{}' unpacked", name));
    // Still false if an entry was refused, although the folder is in place.
    return result;
}

void runUnpack(const std::vector<fs::path>& archives, const std::optional<fs::path>& destination, Verbose verbose,
               const ProgressPtr& progress, const std::shared_ptr<PackThreadContext>& context) {
    if (destination && !ensureDirectory(*destination)) {
        // The guard that finishes a run lives in __unpack, which this path does not reach. Without
        // this call the context would never become Finished, and the polling side would neither
        // join the worker nor run finalize.
        finishRun(*progress, *context);
        return;
    }
    PathPairs pairs;
    for (const fs::path& archive : archives) {
        fs::path withoutExtension = archive;
        withoutExtension.replace_extension();
        // '/a/Kit.zip' goes to '/b/Kit' with the destination '/b', and to '/a/Kit' without one.
        // Only the last extension is dropped: 'Kit.v2.zip' becomes 'Kit.v2'.
        pairs.emplace_back(archive, destination ? *destination / withoutExtension.filename() : withoutExtension);
    }
    __unpack(pairs, verbose, progress, context);
}

}  // namespace

std::unique_ptr<std::thread> unpack(std::vector<fs::path> archives, std::optional<fs::path> destination,
                                    Verbose verbose, ProgressPtr progress,
                                    std::shared_ptr<PackThreadContext> context) {
    // The lambda owns its paths and a share of the progress and the context, so the worker can
    // outlast the caller's copies of them.
    return std::make_unique<std::thread>([archives = std::move(archives), destination = std::move(destination),
                                          verbose, progress = std::move(progress), context = std::move(context)] {
        runUnpack(archives, destination, verbose, progress, context);
    });
}

// Returns false if at least one pair failed; the remaining pairs are tried all the same.
bool __unpack(const PathPairs& pairs, Verbose verbose, const ProgressPtr& progress,
              const std::shared_ptr<PackThreadContext>& context) {
    nameJobThread("com.vost.unpack-soundarchive");
    // Declared ahead of the work so that it is destroyed after the loop on every way out. Its
    // destructor publishes Finished, so code using the context must stay inside its lifetime.
    const FinalAction finalAction(*progress, *context);
    progress->setTotal(int32_t(pairs.size()));
    bool result = true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [source, destination] = pairs[i];
        // Counted from 1 for display: three pairs show 1, 2 and 3 of a total of 3.
        progress->setCurrent(int32_t(i + 1));
        progress->setMessage(fmt::format("preparing unpacking '{}'", source.stem().string()));
        // A folder source that cannot be walked raises its file-system error; the batch goes on.
        try {
            // Failures that are returned and those that are thrown both end up in result.
            if (!unpackOne(source, destination, verbose, *progress, *context)) result = false;
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: unpack failed, {}.", e.what());
            result = false;
        }
    }
    return result;
}

// Unlike in the threaded job, a refused entry here drops the whole unpack, and nothing reaches the
// destination.
bool unpackSynced(const fs::path& source, const fs::path& destination, bool replace) {
    boost::system::error_code error;
    // A set being replaced stays until the new one is complete.
    if (!replace && fs::exists(fs::symlink_status(destination, error))) {
        QV_FormattedLog::print("ERROR[QV_FileArchive::unpackSynced]: pack failed, destination '{}' already exists.",
                               destination.string());
        return false;
    }
    std::unique_ptr<Reader> reader = createReader(source);
    if (!reader) {
        QV_FormattedLog::print("ERROR[QV_FileArchive::unpackSynced]: unpack failed, source path '{}' has no reader.",
                               source.string());
        return false;
    }
    bool loaded = false;
    try {
        // A throwing load leaves loaded false, so it is reported with the same message as a load
        // that returns false.
        loaded = reader->load(source, Reader::Archive, {});
    } catch (const std::exception&) {
    }
    if (!loaded) {
        QV_FormattedLog::print(
            "ERROR[QV_FileArchive::unpackSynced]: unpack failed, source path '{}' could not be loaded.",
            source.string());
        return false;
    }
    if (!destination.parent_path().empty()) fs::create_directories(destination.parent_path(), error);
    QV_StagingFolder staging(destination);
    if (error || !staging.isOpen()) {
        QV_FormattedLog::print(
            "ERROR[QV_FileArchive::unpackSynced]: unpack failed, can't create destination directories for path {}.",
            destination.string());
        return false;
    }
    QV_FormattedLog::print("unpacking synced '{}' into '{}'.", source.string(), destination.string());
    for (const Entry& entry : reader->getEntries()) {
        const fs::path name(entry.name);
        // Skipped entries are not errors. '__MACOSX' counts only as the first component, a dot
        // name at any depth. This runs before the name check, so a skipped name is never reported
        // as refused.
        if ((!name.empty() && *name.begin() == "__MACOSX") || isHiddenPath(name)) continue;
        const fs::path target = staging.path() / name;
        if (!isSafeEntryName(entry.name)) {
            QV_FormattedLog::print("ERROR[QV_FileArchive::unpackSynced]: refused entry {}:{}, it leads outside the "
                                   "destination.",
                                   source.string(), entry.name);
            return false;
        }
        if (entry.size == 0) {
            std::string errorText;
            switch (makeFolder(target, errorText)) {
                // continue moves on to the next entry; a break would fall through to the file
                // extraction below.
                case FolderOutcome::Created: continue;
                case FolderOutcome::NotCreated:
                    QV_FormattedLog::print("ERROR[QV_FileArchive::unpackSynced]: could not create directory {}:{}.",
                                           source.string(), target.string());
                    return false;
                case FolderOutcome::Failed:
                    QV_FormattedLog::print(
                        "ERROR[QV_FileArchive::unpackSynced]: could not create directory {}:{} - {}.",
                        source.string(), target.string(), errorText);
                    return false;
            }
        }
        if (!makeParentOf(target) || !reader->extractFile(entry.name, target)) {
            // Names the final path rather than the staging one, which is gone once this function
            // returns.
            QV_FormattedLog::print("ERROR[QV_FileArchive::unpackSynced]: could not copy file {}:{} to {}.",
                                   source.string(), entry.name, (destination / name).string());
            return false;
        }
    }
    // Without replace the commit refuses an occupied destination itself, which covers one that
    // appeared after the test at the top.
    if (!staging.commit(replace)) {
        QV_FormattedLog::print("ERROR[QV_FileArchive::unpackSynced]: unpack failed, could not put '{}' in place - {}.",
                               destination.string(), staging.error());
        return false;
    }
    return true;
}

bool ensureDirectory(const fs::path& path) {
    try {
        // The throwing overloads are used on purpose of the handler below, which turns a
        // file-system error into false. A dangling link counts as present here, so nothing is
        // created for it.
        if (!fs::exists(fs::symlink_status(path))) fs::create_directories(path);
        // Follows links: a link to a folder is accepted, while a file or a dangling link gives
        // false.
        return fs::is_directory(path);
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error: exception for desintation dir {} - {}", path.string(), e.what());
        return false;
    }
}

bool isHiddenPath(const fs::path& path) {
    // The test is on the first character alone, so '.' and '..' match as well. An empty path has
    // no components and is not hidden.
    for (const fs::path& component : path)
        if (!component.empty() && component.string().front() == '.') return true;
    return false;
}

}  // namespace QV_FileArchive
