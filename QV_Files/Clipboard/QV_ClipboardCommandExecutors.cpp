/*
 * Carries out a planned list of copies or moves of presets and folders, keeping the library
 * database and the preset list in step with the disk. Both entry points first settle the conflicts
 * the plan noted, then work in two passes: items whose target is free go first, the others get a
 * unique name afterwards. The list is also the result: an item's ok flag drops when its step
 * fails, and its final target changes when it is renamed. Copies gather their rows in one database
 * batch; moves adjust existing rows and refresh the owner once at the end. Without a ready
 * database only the files are handled.
 */
#include "QV_Files/Clipboard/QV_ClipboardCommandExecutors.h"

#include <boost/filesystem/operations.hpp>

#include <optional>
#include <utility>

#include "Platform/Darwin/FileCopy.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace fs = boost::filesystem;

namespace QV_Clipboard_Detail {

namespace {

// Only a definite "not found" counts as free. A status that can't be read, for example for lack of
// permission, counts as taken, so such a target leads to a new name. An empty path is not taken;
// callers catch it as a failure later.
bool targetTaken(const fs::path& path) {
    boost::system::error_code error;
    return !path.empty() && fs::status(path, error).type() != fs::file_not_found;
}

// Without an owner, or with a capacity of zero or less, the largest 32-bit value stands in and
// names are practically unlimited.
unsigned long maxNameLengthOf(const CommandList& list) {
    const int64_t capacity = list.owner ? list.owner->getNameCapacity() : 0;
    return capacity > 0 ? static_cast<unsigned long>(capacity) : 0xFFFFFFFFul;
}

QV_Presets::PresetListDatabase* readyDatabaseOf(const CommandList& list) {
    return list.owner ? list.owner->getDatabase(1) : nullptr;
}

// Only a target that is another existing thing is skipped. An item whose source is its own target
// passes here even under the skip resolution, so copying in place still makes a duplicate.
bool skipped(const CommandItem& item, Resolution resolution) {
    return resolution == kResolveSkip && item.state == kTargetExists;
}

// Must run before the passes, because they look at the disk: a target removed here is found free
// and keeps its name. The item's state is not updated, so after a removal it still reads
// kTargetExists.
void prepareCommands(CommandList& list, Resolution resolution) {
    for (CommandItem& item : list.items) {
        if (!item.ok) continue;
        switch (resolution) {
            case kResolveReplace:
                if (item.state == kSamePath) item.makeUnique = true;
                // A target that stays (the database is busy, the trash refused it, or it holds the source itself,
                // which must not go to the trash) is handled like any taken one.
                if (item.state == kTargetExists && list.owner && !liesAtOrBelow(item.source, item.finalTarget))
                    list.owner->removePresetOrFolder(item.finalTarget.string());
                break;
            case kResolveKeepBoth:
                if (item.state == kTargetExists || item.state == kSamePath) item.makeUnique = true;
                break;
            // Under skip, and any other resolution, only a copy onto itself needs a new name here.
            default:
                if (item.state == kSamePath) item.makeUnique = true;
                break;
        }
    }
}

// One run of a copy with a database: the rows of the copies, their favourite marks.
class DatabaseCopy {
public:
    // Keeps references to the list and the database, so both must outlive the run.
    DatabaseCopy(CommandList& list, QV_Presets::PresetListDatabase& database)
        : list_(list), database_(database), maxNameLength_(maxNameLengthOf(list)) {}

    void run(Resolution resolution) {
        std::vector<ExpandedCommand> work;
        // The list's own command behind each entry: a folder's files answer to the folder when the batch is lost.
        std::vector<CommandItem*> owners;
        // First the list is flattened into single preset copies: folders get their target
        // directory here and add entries for their contents, while a preset adds itself.
        for (CommandItem& item : list_.items) {
            if (!item.ok || skipped(item, resolution)) continue;
            switch (item.kind) {
                case kFolderNode: copyFolderNode(item, work); break;
                case kFileFolder: copyFileFolder(item, work); break;
                default: work.push_back({item, &item}); break;
            }
            // Fills only the slots added by this item. A preset A followed by a folder F with
            // three files gives A, F, F, F; a folder that added nothing leaves the vector as it
            // was.
            owners.resize(work.size(), &item);
        }
        // The rows go in as one change of the library: one commit and one announcement instead of one per preset.
        // The batch ends however the walk ends: left open, it would swallow every later write of the library.
        struct BatchEnd {
            DatabaseCopy& copy;
            ~BatchEnd() {
                try {
                    copy.endBatch();
                } catch (...) {
                }
            }
        } batchEnd{*this};
        // The guard above already exists, so an exception from here on still closes the batch.
        // When no batch begins, the rows are written anyway but no command is noted for a later
        // rollback.
        batched_ = database_.beginBatch();
        std::vector<CommandItem*> deferredOrigins;
        std::vector<size_t> deferredEntries;
        for (size_t i = 0; i < work.size(); ++i) {
            ExpandedCommand& entry = work[i];
            // The disk is asked at the entry's turn, not beforehand: if two entries share one
            // target, the first copy takes it and the second is deferred to get another name.
            if (!entry.item.makeUnique && !targetTaken(entry.item.finalTarget)) {
                copyPresetFile(entry.item, entry.origin, owners[i]);
            } else {
                deferredOrigins.push_back(entry.origin);
                deferredEntries.push_back(i);
            }
        }
        // Unique names are chosen only after all free targets had their turn, so they can't take a
        // name that a later entry was planned to use.
        for (size_t i = 0; i < deferredOrigins.size(); ++i) {
            const size_t index = deferredEntries[i];
            // With an origin the list's own command is renamed, so the caller sees the final
            // target; otherwise only the working entry changes.
            CommandItem& command = deferredOrigins[i] ? *deferredOrigins[i] : work[index].item;
            command.uniqueTarget(maxNameLength_);
            copyPresetFile(command, &command, owners[index]);
        }
        // Ending here rather than in the guard lets an exception reach the caller; the guard then
        // finds the batch closed and does nothing.
        endBatch();
    }

private:
    // When the batch could not be stored, none of its rows stayed: no command that wrote into it succeeded.
    void endBatch() {
        // The flag is cleared before the database is called, so the batch is ended once at most,
        // even if that call throws.
        if (!std::exchange(batched_, false) || database_.endBatch()) return;
        for (CommandItem* command : batchCommands_) command->ok = false;
    }

    void copyFolderNode(CommandItem& item, std::vector<ExpandedCommand>& work) {
        if (targetTaken(item.finalTarget)) item.uniqueTarget(maxNameLength_);
        boost::system::error_code error;
        // The directory has to exist before the node's contents are copied into it. On failure
        // nothing is expanded, so no entry is left without a parent directory.
        fs::create_directory(item.finalTarget, error);
        if (error) {
            item.ok = false;
            return;
        }
        expandFolderNode(work, item.folderNode(), item.finalTarget);
    }

    void copyFileFolder(CommandItem& item, std::vector<ExpandedCommand>& work) {
        // A folder is never merged into one that is there already.
        if (item.makeUnique || targetTaken(item.finalTarget)) item.uniqueTarget(maxNameLength_);
        // The database is handed to the expansion only for a source folder it already knows.
        const FolderSubject* subject = item.folderSubject();
        if (item.finalTarget.empty() ||
            !expandFolder(work, item.source, item.finalTarget, subject && subject->inDatabase ? &database_ : nullptr)) {
            item.ok = false;
            return;
        }
        boost::system::error_code error;
        fs::create_directory(item.finalTarget, error);
        if (error) item.ok = false;
    }

    void copyPresetFile(const CommandItem& entry, CommandItem* failureTarget, CommandItem* owner) {
        std::string failure;
        // copyFile answers true on failure. An empty target fails before it is called, so that
        // case leaves no log line.
        if (entry.finalTarget.empty() ||
            Platform::Darwin::copyFile(entry.source.string(), entry.finalTarget.string(),
                                       Platform::Darwin::CopyTarget::MustBeFree, &failure)) {
            if (!failure.empty())
                QV_FormattedLog::print("ERROR: Could not copy {} to {} - {}.", entry.source.string(),
                                       entry.finalTarget.string(), failure);
            if (failureTarget) failureTarget->ok = false;
            return;
        }
        // Noted before the row is written, so a failed batch reaches this command too. Comparing
        // with the last owner merges neighbouring files of one folder; a repeat from the second
        // pass does no harm, since ok is merely cleared twice.
        if (batched_ && (batchCommands_.empty() || batchCommands_.back() != owner)) batchCommands_.push_back(owner);
        const std::optional<int64_t> id = database_.duplicatePreset(
            entry.finalTarget.parent_path().string(), entry.finalTarget.stem().string(),
            entry.finalTarget.extension().string());
        const PresetSubject* subject = entry.presetSubject();
        // The favourite mark needs both rows: the new one just made and a source preset known to
        // the database. Without either, the copied file still counts as done.
        if (id && subject && subject->known) database_.copyFavourite(int64_t(subject->presetId), *id);
    }

    CommandList& list_;
    QV_Presets::PresetListDatabase& database_;
    unsigned long maxNameLength_;
    bool batched_ = false;
    std::vector<CommandItem*> batchCommands_;
};

// Same two passes as with a database, but each item goes to the file system whole, with no
// expansion and no rows. An item without a source path fails.
void copyWithoutDatabase(CommandList& list, Resolution resolution) {
    std::vector<CommandItem*> deferred;
    for (CommandItem& item : list.items) {
        if (!item.ok || skipped(item, resolution)) continue;
        if (item.makeUnique || targetTaken(item.finalTarget)) {
            deferred.push_back(&item);
        } else {
            item.ok = !item.source.empty() && QV_FilesystemSupport::copy(item.source, item.finalTarget);
        }
    }
    const unsigned long maxNameLength = maxNameLengthOf(list);
    for (CommandItem* item : deferred) {
        item->uniqueTarget(maxNameLength);
        item->ok = !item->source.empty() && !item->finalTarget.empty() &&
                   QV_FilesystemSupport::copy(item->source, item->finalTarget);
    }
}

// State of one move run: what was moved is collected here so that the owner is refreshed once, not
// per item.
struct MoveRun {
    CommandList& list;
    QV_Presets::PresetListDatabase* database;
    const CommandItem* lastFolder = nullptr;
    bool presetMoved = false;

    // Moves the file or folder first and touches the database only when that worked. An exception
    // is logged and ends this item alone; the remaining moves and the refresh still happen.
    void carryOut(CommandItem& item, bool secondPass) {
        try {
            if (item.finalTarget.empty() || !QV_FilesystemSupport::move(item.source, item.finalTarget)) {
                item.ok = false;
                return;
            }
            const fs::path parent = item.finalTarget.parent_path();
            if (item.kind == kFileFolder) {
                // Set before the database work, so the tree is rebuilt even if that throws. The
                // last folder moved wins and becomes the selected one.
                lastFolder = &item;
                if (database) {
                    const FolderSubject* subject = item.folderSubject();
                    // A folder in the database keeps its rows, whose path is changed; one from
                    // elsewhere has its presets added as new.
                    if (subject && subject->inDatabase) {
                        database->renameFolderPath(database->toDBPath(item.source.string()),
                                                   database->toDBPath(item.finalTarget.string()), false);
                    } else {
                        database->addFolderPresets(item.finalTarget.string());
                    }
                }
                return;
            }
            presetMoved = true;
            if (database == nullptr) return;
            const PresetSubject* subject = item.presetSubject();
            if (subject && subject->known) {
                database->updatePresetPath(int64_t(subject->presetId), database->toDBPath(parent.string()));
                // The path update carries only the parent folder. In the second pass the file may
                // also have a new stem, which has to be stored separately.
                if (secondPass) database->renamePreset(int64_t(subject->presetId), item.finalTarget.stem().string());
            } else {
                database->duplicatePreset(parent.string(), item.finalTarget.stem().string(),
                                          item.finalTarget.extension().string());
            }
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: Can not move path '{}' to '{}' - {}.", item.source.string(),
                                   item.finalTarget.string(), e.what());
        }
    }

    // A moved folder needs the tree and the list renewed, with the folder cache refreshed before
    // the tree is rebuilt; moved presets need just the list. If nothing moved, the owner is left
    // alone.
    void refresh() {
        ModulePresetList* owner = list.owner;
        if (owner == nullptr) return;
        if (lastFolder) {
            if (database) {
                database->refreshFolderCache();
                owner->rebuildFolderTree();
                // The tree names its folders by database path, which differs from the file-system path here.
                PresetFolder* root = owner->getRootFolder();
                const std::string dbPath = database->toDBPath(lastFolder->finalTarget.string());
                if (PresetFolder* node = root && !dbPath.empty() ? root->findDBPathInPresets(dbPath, false) : nullptr)
                    owner->setSelectedFolder(node, true);
            } else {
                owner->rebuildFolderTree();
            }
            owner->requestPresetListUpdate();
        } else if (presetMoved) {
            owner->requestPresetListUpdate();
        }
    }
};

}  // namespace

void copyCommands(CommandList& list, Resolution resolution) {
    prepareCommands(list, resolution);
    if (QV_Presets::PresetListDatabase* database = readyDatabaseOf(list)) {
        DatabaseCopy(list, *database).run(resolution);
    } else {
        copyWithoutDatabase(list, resolution);
    }
}

void moveCommands(CommandList& list, Resolution resolution) {
    prepareCommands(list, resolution);
    MoveRun run{list, readyDatabaseOf(list)};
    // Moving something onto itself is left out and keeps its ok flag, although the preparation
    // marked it for a unique name.
    const auto leftOut = [resolution](const CommandItem& item) {
        return !item.ok || item.state == kSamePath || skipped(item, resolution);
    };
    for (CommandItem& item : list.items) {
        // A target that appeared since the plan was made is handled like a taken one.
        if (item.ok && item.state != kSamePath && targetTaken(item.finalTarget)) {
            // Setting the state as well lets the skip resolution apply. If A and B both go to X, A
            // moves and B then finds X taken: under skip B stays where it is, otherwise it waits
            // for the second pass and a unique name.
            item.state = kTargetExists;
            item.makeUnique = true;
        }
        if (leftOut(item) || item.makeUnique) continue;
        run.carryOut(item, false);
    }
    const unsigned long maxNameLength = maxNameLengthOf(list);
    for (CommandItem& item : list.items) {
        if (leftOut(item) || !item.makeUnique) continue;
        item.uniqueTarget(maxNameLength);
        run.carryOut(item, true);
    }
    run.refresh();
}

}  // namespace QV_Clipboard_Detail
