// Carrying out an install plan: folders are created, changed files are kept, deleted or backed up by the overwrite
// mode, entries are extracted, and the install report of the context is filled.
#include <boost/filesystem/operations.hpp>

#include <stdexcept>

#include "QV_Files/Archives/QV_ArchiveNotes.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "QV_Files/Archives/QV_InstallPlan.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

// Compares the whole first component, case included: "Presets/Bass/a" matches, "Presets2/a" does
// not. A name without a slash is compared as a whole.
bool isPresetEntry(const std::string& entryName) { return entryName.substr(0, entryName.find('/')) == "Presets"; }

// Backups may live on another volume than the installed files.
void moveAside(const fs::path& from, const fs::path& to) {
    boost::system::error_code error;
    fs::rename(from, to, error);
    // A rename cannot cross volumes, so that one error falls back to a move. If the move fails
    // too, error still holds the rename's code and is thrown below.
    if (error == boost::system::errc::cross_device_link && QV_FilesystemSupport::move(from, to)) return;
    if (error) throw fs::filesystem_error("rename", from, to, error);
}

void createFolder(const fs::path& target, InstallThreadContext& context) {
    if (fs::exists(target)) return;
    // The new folder becomes an entry of its parent, so the parent's permissions are dealt with
    // before the creation.
    if (fs::exists(target.parent_path())) QV_FilesystemSupport::fixPermissions(target.parent_path());
    boost::system::error_code error;
    fs::create_directories(target, error);
    if (!error) return;
    context.addError(error.message());
    QV_FormattedLog::print("Error: Could not create directory at '{}', error: '{}'.", target.string(),
                           error.message());
}

// False when the archive's file is not to be written.
bool makeRoomForFile(const InstallPlan::Item& item, const fs::path& target,
                     const std::optional<fs::path>& backupFolder, OverwriteMode mode, const ArchiveNotes& note,
                     InstallThreadContext& context) {
    // Reached for an existing file that is not identical. There is no default case: a value
    // outside the three modes falls through to the throw below, and items handled before it stay
    // as they are.
    switch (mode) {
        case OverwriteMode::Skip: note("skipping file {}.", item.entryName); return false;
        case OverwriteMode::Delete: {
            note("deleting file {}.", target.string());
            // The old file first leaves its name by a rename, "a.x" becoming "a.x_delete", so the
            // target name is free even if the removal then throws.
            fs::path doomed = target;
            doomed += "_delete";
            fs::rename(target, doomed);
            fs::remove(doomed);
            if (isPresetEntry(item.entryName)) context.replacedPresets.push_back(target);
            return true;
        }
        case OverwriteMode::Backup: {
            if (!backupFolder) return true;
            // The backup repeats the archive's layout instead of the installed one, so targets
            // with equal relative paths in different install folders get separate backups.
            const fs::path backup = *backupFolder / item.entryName;
            note("moving old file {} to {}.", target.string(), backup.string());
            fs::create_directories(backup.parent_path());
            moveAside(target, backup);
            if (isPresetEntry(item.entryName)) context.replacedPresets.push_back(target);
            return true;
        }
    }
    throw std::runtime_error("ERROR: overwrite mode invalid.");
}

// Failures here are added to the context and the run goes on with the next item. The parent may be
// missing because an archive need not hold entries for its folders.
void writeFile(const InstallPlan::Item& item, const fs::path& target, Reader& reader, InstallThreadContext& context) {
    const fs::path parent = target.parent_path();
    if (!fs::exists(parent)) {
        boost::system::error_code error;
        fs::create_directories(parent, error);
        if (error) {
            const std::string text =
                fmt::format("Destination parent directory '{}' could not be created. Could not copy '{}', error: '{}'",
                            parent.string(), item.entryName, error.message());
            context.addError(text);
            QV_FormattedLog::print("Error: {}", text);
            return;
        }
    }
    QV_FilesystemSupport::fixPermissions(parent);
    if (!reader.extractFile(item.entryName, target)) context.addError(reader.lastError);
}

}  // namespace

void executeInstallPlan(const InstallPlan& plan, const std::optional<fs::path>& backupFolder, Reader& reader,
                        OverwriteMode mode, Verbose verbose, InstallThreadContext& context,
                        QV_DisplayInfo::Progress& progress) {
    const ArchiveNotes note(verbose);
    // Refused names are reported before an item is handled, so they come first among the errors of
    // this plan.
    for (const std::string& refused : plan.refusedEntries)
        context.addError(fmt::format("Archive entry '{}' was refused, its name leads outside the install folder.",
                                     refused));
    // Progress runs from 0 to 100 over the items: five items report 0, 25, 50, 75 and 100.
    const size_t count = plan.items.size();
    for (size_t index = 0; index < count; ++index) {
        const InstallPlan::Item& item = plan.items[index];
        const fs::path target = item.folder / item.relativePath;
        // Tested first, because exists is set for these files as well and would otherwise lead
        // into makeRoomForFile.
        if (item.identical) {
            note("skipping identical file {}.", item.entryName);
        } else if (item.isDirectory) {
            createFolder(target, context);
        } else {
            bool write = true;
            if (item.exists) {
                write = makeRoomForFile(item, target, backupFolder, mode, note, context);
            } else if (isPresetEntry(item.entryName)) {
                // Recorded before the write, so the list also names presets whose extraction then
                // fails.
                context.newPresets.push_back(target);
            }
            if (write) writeFile(item, target, reader, context);
        }
        // A plan of one item is complete after it.
        progress.setFraction(count > 1 ? float(index) / float(count - 1) * 100.0f : 100.0f);
    }
}

}  // namespace QV_FileArchive
