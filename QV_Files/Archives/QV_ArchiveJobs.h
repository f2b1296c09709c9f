#pragma once
// The sound-set archive jobs: install, unpack, pack and verify. Each start operation returns a thread that runs
// the job and that the starter stores in the context; every run ends with the progress finished and the context
// Finished, whatever happened. Failures are logged (or, for verify, recorded as problems) and the job goes on
// with the next archive.
#include <boost/filesystem/path.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"
#include "QV_Files/Archives/QV_ThreadContext.h"
#include "QV_Files/Archives/QV_VerifyThreadContext.h"

namespace QV_DisplayInfo {
class Progress;
}

namespace QV_FileArchive {

using ProgressPtr = std::shared_ptr<QV_DisplayInfo::Progress>;
// (source, destination folder)
using PathPairs = std::vector<std::pair<boost::filesystem::path, boost::filesystem::path>>;
// Runs on the worker after the last archive was installed.
using InstallCallback = std::function<void(InstallThreadContext*, QV_DisplayInfo::Progress*)>;

// Install
std::unique_ptr<std::thread> install(std::vector<boost::filesystem::path> paths, Verbose verbose,
                                     ProgressPtr progress, std::shared_ptr<InstallThreadContext> context,
                                     InstallCallback onInstalled);
bool __install(std::vector<std::unique_ptr<Reader>>& readers, Verbose verbose, const ProgressPtr& progress,
               const std::shared_ptr<InstallThreadContext>& context, const InstallCallback& onInstalled);
// A new folder "Y<year>M<month>D<day>h<hour>m<minute>s<second>-<kind>-<title>" (local time) in the root, numbered
// " 2", " 3", ... when the name is taken; nothing when it cannot be created.
std::optional<boost::filesystem::path> makeBackupFolder(const boost::filesystem::path& backupRoot,
                                                        const std::string& kind, const std::string& title);

// Unpack and pack
std::unique_ptr<std::thread> unpack(std::vector<boost::filesystem::path> archives,
                                    std::optional<boost::filesystem::path> destination, Verbose verbose,
                                    ProgressPtr progress, std::shared_ptr<PackThreadContext> context);
bool __unpack(const PathPairs& pairs, Verbose verbose, const ProgressPtr& progress,
              const std::shared_ptr<PackThreadContext>& context);
bool packFolders(Type type, const std::vector<boost::filesystem::path>& sources,
                 const std::optional<boost::filesystem::path>& destination, Verbose verbose,
                 const ProgressPtr& progress, const std::shared_ptr<PackThreadContext>& context);
bool __pack(Type type, const PathPairs& pairs, Verbose verbose, const ProgressPtr& progress,
            const std::shared_ptr<PackThreadContext>& context);
// On the calling thread; hidden entries and "__MACOSX" are left out, the first failure ends it.
bool unpackSynced(const boost::filesystem::path& source, const boost::filesystem::path& destination, bool replace);
// Creates the folder with its parents when nothing is there; whether a folder is there afterwards.
bool ensureDirectory(const boost::filesystem::path& path);
// True when a component of the path begins with ".".
bool isHiddenPath(const boost::filesystem::path& path);

// Verify
std::unique_ptr<std::thread> verifyAndPack(Type type, std::vector<boost::filesystem::path> paths, Verbose verbose,
                                           ProgressPtr progress, std::shared_ptr<VerifyThreadContext> context);
bool __verifyArchive(const std::vector<boost::filesystem::path>& paths, Verbose verbose, const ProgressPtr& progress,
                     const std::shared_ptr<VerifyThreadContext>& context);

}  // namespace QV_FileArchive
