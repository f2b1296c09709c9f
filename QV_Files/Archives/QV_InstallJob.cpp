// The install job: every archive is loaded and planned first, the user is asked once about changed files, then
// the archives are installed one by one with a backup folder and a receipt each.
#include <boost/filesystem/operations.hpp>

#include <ctime>
#include <exception>
#include <limits>

#include "QV_Files/Archives/QV_ArchiveJobSupport.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/Archives/QV_FolderMap.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Archives/QV_InstallPlan.h"
#include "QV_Files/Archives/QV_InstallReceipt.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

constexpr unsigned kBackupsFolderKind = 20;
// The backups are written by whoever runs the install, in the user's own domain: the machine-wide product folder
// holds the installed resources, which an ordinary user may only read.
constexpr int kBackupsDomain = 0;

std::vector<std::string> subProductsOf(const Reader& reader) {
    // Archives reach the job after the receiver's compatibility check; one without sub products plans nothing.
    if (!reader.hasUserData("sub_product")) return {};
    return reader.getUserDataAs<std::vector<std::string>>("sub_product");
}

// The mere presence of "install_nks_content" is enough, whatever its value. Without it, one
// existing "NKS Presets" folder among the sub products decides.
bool wantsNksContent(const Reader& reader, const FolderMap& folderMap, const std::vector<std::string>& subProducts) {
    if (reader.hasUserData("install_nks_content")) return true;
    boost::system::error_code error;
    for (const std::string& subProduct : subProducts) {
        const FolderMapEntry* entry = folderMap.find("NKS Presets", subProduct);
        if (entry && fs::is_directory(entry->folder, error)) return true;
    }
    return false;
}

template <typename T>
T configValueOr(const Reader& reader, const char* key, T fallback) {
    // The value is fetched only when the key exists, so an archive without the key gets the
    // fallback.
    return reader.hasUserData(key) ? reader.getUserDataAs<T>(key) : fallback;
}

// Turns the answer into context.mode: 3 overwrites, 1 skips, 0 stops. Any answer other than
// "Replace" or "Skip" counts as a stop, not just "Stop" itself.
void askAboutConflicts(InstallThreadContext& context, uint32_t conflicts, uint32_t files) {
    const std::string answer =
        askOnGuiThread(context, "Items already exist in the location. Do you want to replace them?",
                       "Replaced files will lose all user defined edits and tags.", {"Replace", "Skip", "Stop"});
    if (answer == "Replace") {
        context.mode = 3;
        QV_FormattedLog::print("installing soundset overwriting {} of {} files.", conflicts, files);
    } else if (answer == "Skip") {
        context.mode = 1;
        QV_FormattedLog::print("installing soundset skipping {} of {} files, that already exist.", conflicts, files);
    } else {
        context.mode = 0;
        QV_FormattedLog::print("installing soundset aborted by user. {} of {} files already exist.", conflicts,
                               files);
    }
}

// Plans all archives before the first file is written, so that one question can cover the
// conflicts of the whole run. Returns true for a run the user stopped as well; exceptions pass
// through to __install.
bool installArchives(std::vector<std::unique_ptr<Reader>>& readers, Verbose verbose,
                     QV_DisplayInfo::Progress& progress, InstallThreadContext& context,
                     const InstallCallback& onInstalled) {
    progress.setMessage("preparing installation");
    // Plans, titles and readers share one index: plans[i] must be executed with readers[i].
    std::vector<InstallPlan> plans;
    std::vector<std::string> titles;
    uint32_t conflicts = 0;
    uint32_t toWrite = 0;
    uint32_t files = 0;
    for (const std::unique_ptr<Reader>& reader : readers) {
        const std::vector<std::string> subProducts = subProductsOf(*reader);
        // The map is built per archive because the sub products come from that archive's own
        // configuration.
        const FolderMap folderMap = createFolderMap(context.manufacturer, context.mainProduct, subProducts);
        const bool installNks = wantsNksContent(*reader, folderMap, subProducts);
        const std::string title = getTitle(*reader);
        // The dates of the last install under the same title go into the plan, which uses them
        // when it is made.
        const auto [started, finished] =
            getLastInstallDates(readReceipt(context.manufacturer, context.mainProduct, title));
        plans.push_back(makeInstallPlan(*reader, verbose, folderMap, started, finished, context.moduleSet, installNks));
        // Summed over all archives: 3 modified files in one and 2 in another lead to a single
        // question about 5.
        conflicts += plans.back().modifiedCount;
        toWrite += plans.back().writeCount;
        files += uint32_t(plans.back().items.size());
        titles.push_back(title);
        // Filled while planning, so the titles are also there when the user stops the run before
        // anything is installed.
        context.installedTitles.push_back(title);
    }

    bool asked = false;
    if (conflicts > 0) {
        context.hadConflicts = true;
        // Mode 4 means that nothing has been decided yet. Any other mode was set beforehand and is
        // used without a question.
        if (context.mode == 4) askAboutConflicts(context, conflicts, files);
        // Set whenever there are conflicts, even if the mode was preset and no question appeared.
        // It later allows the backup folder.
        asked = true;
        // Leaves before any receipt is written and without calling onInstalled.
        if (context.mode == 0) return true;
    }

    const std::optional<fs::path> backupRoot = QV_FilesystemSupport::findDirectory(
        kBackupsFolderKind, kBackupsDomain, context.manufacturer, context.mainProduct, context.subProduct, 0);
    progress.setTotal(int32_t(readers.size()));
    for (size_t i = 0; i < readers.size(); ++i) {
        Reader& reader = *readers[i];
        const std::string& title = titles[i];
        // Taken just before and just after the plan is executed. Both times go into the receipt,
        // where the next install of this title reads them back through getLastInstallDates.
        const uint64_t started = uint64_t(std::time(nullptr));
        progress.setCurrent(int32_t(i + 1));
        progress.setMessage(fmt::format("installing '{}'", title));
        std::optional<fs::path> backupFolder;
        // Only an overwriting run with conflicts gets a backup folder. In the other cases, or if
        // the folder cannot be made, the plan receives an empty optional.
        if (backupRoot && asked && context.mode == 3) backupFolder = makeBackupFolder(*backupRoot, "install", title);
        executeInstallPlan(plans[i], backupFolder, reader, OverwriteMode(context.mode), verbose, context, progress);
        const uint64_t finished = uint64_t(std::time(nullptr));
        const int32_t revision = configValueOr<int32_t>(reader, "revision", 0);
        const uint32_t minVersion = configValueOr<uint32_t>(reader, "min_product_version", 0);
        // Written after each archive, not at the end, so that archives already finished keep their
        // receipts if a later one throws.
        writeReceipt(context.manufacturer, context.mainProduct, context.subProduct, minVersion, title, revision,
                     {started, finished});
        progress.setMessage(fmt::format("'{}' installed", title));
    }
    progress.setTotal(0);
    progress.setCurrent(0);
    if (onInstalled) onInstalled(&context, &progress);

    // The order of the tests matters. A stop comes first, whatever the counts say. No items at all
    // means that nothing could be planned, while 40 items with 0 to write mean that everything was
    // already in place.
    if (context.mode == 0)
        progress.setMessage("soundset installation aborted");
    else if (files == 0 && conflicts == 0 && toWrite == 0)
        progress.setMessage("could not install soundset");
    else if (toWrite == 0)
        progress.setMessage("soundset already installed");
    else
        progress.setMessage("soundsets installed");
    return true;
}

// Loads every archive before installing any, so one that cannot be read ends the run with nothing
// installed. These early exits must call finishRun themselves, because the FinalAction that covers
// the rest exists only inside __install.
void runInstall(const std::vector<fs::path>& paths, Verbose verbose, const ProgressPtr& progress,
                const std::shared_ptr<InstallThreadContext>& context, const InstallCallback& onInstalled) {
    std::vector<std::unique_ptr<Reader>> readers;
    for (const fs::path& path : paths) {
        std::unique_ptr<Reader> reader = createReader(path);
        if (!reader) {
            QV_FormattedLog::print("ERROR: install failed, archive path '{}' has no reader.", path.string());
            finishRun(*progress, *context);
            return;
        }
        // A folder that cannot be walked raises its file-system error instead of answering false.
        bool loaded = false;
        // This runs as the body of a thread, where an exception that escapes would end the whole
        // process. Caught here, it leaves loaded false and takes the same path as an ordinary
        // failure.
        try {
            loaded = reader->load(path, Reader::Archive, {});
        } catch (const std::exception&) {
        }
        if (!loaded) {
            QV_FormattedLog::print("ERROR: install failed to load archive at path '{}'.", path.string());
            finishRun(*progress, *context);
            return;
        }
        readers.push_back(std::move(reader));
    }
    // The result is dropped, since nobody waits for a return value from the thread; callers follow
    // the run through progress and context.
    __install(readers, verbose, progress, context, onInstalled);
}

}  // namespace

// The thread holds its own paths and shares ownership of progress and context, so the caller may
// let go of both. The returned std::thread must be joined or detached before it is destroyed, or
// the process terminates.
std::unique_ptr<std::thread> install(std::vector<fs::path> paths, Verbose verbose, ProgressPtr progress,
                                     std::shared_ptr<InstallThreadContext> context, InstallCallback onInstalled) {
    return std::make_unique<std::thread>(
        [paths = std::move(paths), verbose, progress = std::move(progress), context = std::move(context),
         onInstalled = std::move(onInstalled)] { runInstall(paths, verbose, progress, context, onInstalled); });
}

bool __install(std::vector<std::unique_ptr<Reader>>& readers, Verbose verbose, const ProgressPtr& progress,
               const std::shared_ptr<InstallThreadContext>& context, const InstallCallback& onInstalled) {
    nameJobThread("com.vost.install-soundarchive");
    // Declared before the try block, so it outlives the handler and goes away on success and on
    // failure alike.
    const FinalAction finalAction(*progress, *context);
    try {
        return installArchives(readers, verbose, *progress, *context, onInstalled);
    } catch (const std::exception& e) {
        QV_FormattedLog::print("{}", e.what());
        return false;
    }
}

// Creates a new folder below backupRoot and returns it, or nothing on failure; errors do not leave
// as exceptions.
std::optional<fs::path> makeBackupFolder(const fs::path& backupRoot, const std::string& kind,
                                         const std::string& title) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the struct on this thread's stack, where localtime would use one shared with other
    // threads.
    localtime_r(&now, &local);
    // The title comes from the archive: as a name part it must not be able to leave the backup root.
    const std::string name =
        fmt::format("Y{}M{}D{}h{}m{}s{}-{}-{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, kind, titleAsFileName(title));
    try {
        boost::system::error_code error;
        fs::path folder = backupRoot / name;
        // Two runs for the same title within one second would produce the same name, so a taken
        // name gets a count added. symlink_status makes a dangling link count as taken too.
        if (fs::exists(fs::symlink_status(folder, error)))
            folder = QV_STD::splitCountSuffix(backupRoot, name, std::numeric_limits<size_t>::max(), "", ' ', 2);
        if (folder.empty()) return std::nullopt;
        fs::create_directories(folder, error);
        // create_directories reports no error for a folder that already exists, so the result is
        // judged by whether a folder is there, not by its return value.
        if (error || !fs::is_directory(folder, error)) return std::nullopt;
        return folder;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace QV_FileArchive
