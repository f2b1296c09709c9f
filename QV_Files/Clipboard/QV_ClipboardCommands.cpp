/*
 * Turns the sources of a paste or drop into commands and works out where each should go.
 * addPathCommands() normalises a source, puts its last name below the destination and lets
 * stateOf() compare the two on disk; findConflicts() then picks the commands whose place is taken.
 * The state is a snapshot from planning time and does not follow later changes on disk.
 * uniqueTarget() writes only finalTarget, so the place first planned stays readable in target.
 * expandFolder() and expandFolderNode() break one folder command up into file commands, and
 * neither copies a file itself.
 */
#include "QV_Files/Clipboard/QV_ClipboardCommands.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <limits>

#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace fs = boost::filesystem;

namespace QV_Clipboard_Detail {

namespace {

// "/a/b/" becomes "/a/b", so that filename() gives "b"; the size test keeps the root "/" from
// turning into an empty path.
fs::path withoutTrailingSeparator(fs::path path) {
    const std::string& text = path.string();
    if (text.size() > 1 && text.back() == '/') return fs::path(text.substr(0, text.size() - 1));
    return path;
}

// The path with "." and ".." resolved lexically and no trailing separator; empty when it names nothing of its
// own (a root, ".", ".."), so that a pasted path can never make a target outside the destination.
fs::path normalisedSource(const fs::path& source) {
    // A trailing separator can survive normalising as a last element ".", which the loop takes
    // off. "/x/a/../b" becomes "/x/b", while "a/.." becomes "." and then empty, and is refused
    // below.
    fs::path normal = source.lexically_normal();
    while (!normal.empty() && normal.filename() == ".") normal = normal.parent_path();
    // Leading ".." elements have nothing to cancel against, so "../.." arrives here unchanged and
    // has to be refused by name.
    const fs::path name = normal.filename();
    if (name.empty() || name == "." || name == ".." || name == "/" || !normal.has_relative_path()) return {};
    return normal;
}

// Any status other than not-found counts as taken, so a place that can not be examined leads to a
// question and is not treated as free.
bool somethingAt(const fs::path& path) {
    boost::system::error_code error;
    return fs::status(path, error).type() != fs::file_not_found && !path.empty();
}

// A tree folder's name as one plain file name: a saved search names itself after its search text.
std::string folderNameOf(const std::string& name) {
    std::string plain;
    // A separator left in the name would make the target a path of several folders. With the dots
    // handled below, "..a/b" becomes "..a_b" and then "a_b", and "..." ends up as "Folder".
    for (char c : name) plain.push_back(c == '/' || c == '\0' ? '_' : c);
    const size_t first = plain.find_first_not_of('.');
    plain = first == std::string::npos ? std::string() : plain.substr(first);
    return plain.empty() ? std::string("Folder") : plain;
}

// The order matters: equal paths are settled without touching the disk, and equivalent() is asked
// only once something is known to be at the target.
uint32_t stateOf(const fs::path& source, const fs::path& target) {
    if (source == target) return kSamePath;
    if (!somethingAt(target)) return kTargetFree;
    // The same file reached under another spelling (a link, a "." inside) is no conflict: replacing it would
    // trash the very file that is to be copied.
    boost::system::error_code error;
    // If the comparison itself fails, the target counts as taken, so the user is asked before
    // anything there is replaced.
    if (fs::equivalent(source, target, error) && !error) return kSamePath;
    return kTargetExists;
}

}  // namespace

CommandItem::CommandItem(fs::path source_, fs::path target_, uint32_t state_, uint64_t presetId, bool known,
                         uint32_t nested_)
    : source(withoutTrailingSeparator(std::move(source_))),
      target(withoutTrailingSeparator(std::move(target_))),
      state(state_),
      kind(kPresetFile),
      nested(nested_),
      subject(PresetSubject{presetId, known}) {
    // finalTarget starts at the planned place, so a command that never needs uniqueTarget()
    // already has a usable one, and a failure can be reported by name.
    finalTarget = target;
}

CommandItem::CommandItem(fs::path source_, fs::path target_, uint32_t state_, bool inDatabase)
    : source(withoutTrailingSeparator(std::move(source_))),
      target(withoutTrailingSeparator(std::move(target_))),
      state(state_),
      kind(kFileFolder),
      subject(FolderSubject{inDatabase}) {
    finalTarget = target;
}

// source stays empty here, so code walking the commands has to look at kind before it uses source.
CommandItem::CommandItem(PresetFolder* node, fs::path target_, uint32_t state_)
    : target(withoutTrailingSeparator(std::move(target_))), state(state_), kind(kFolderNode), subject(NodeSubject{node}) {
    finalTarget = target;
}

// get_if() gives null where std::get() would throw, and the test of kind keeps the answer tied to
// the command's kind as well as to what the variant holds.
const PresetSubject* CommandItem::presetSubject() const {
    return kind == kPresetFile ? std::get_if<PresetSubject>(&subject) : nullptr;
}
const FolderSubject* CommandItem::folderSubject() const {
    return kind == kFileFolder ? std::get_if<FolderSubject>(&subject) : nullptr;
}
PresetFolder* CommandItem::folderNode() const {
    const NodeSubject* node = kind == kFolderNode ? std::get_if<NodeSubject>(&subject) : nullptr;
    return node ? node->node : nullptr;
}

void CommandItem::uniqueTarget(unsigned long maxNameLength) {
    const fs::path folder = target.parent_path();
    const std::string name = target.filename().string();
    try {
        switch (kind) {
            case kPresetFile:
                // Stem and extension are handed over separately, and only presets are held to
                // maxNameLength.
                finalTarget = QV_STD::splitCountSuffix(folder, target.stem().string(), maxNameLength,
                                                       target.extension().string(), ' ', 2);
                break;
            case kFileFolder:
                // A folder's name goes in whole with an empty extension: "Bank.v2" is one name and
                // is not split at its dot.
                finalTarget = QV_STD::splitCountSuffix(folder, name, std::numeric_limits<unsigned long>::max(), "",
                                                       ' ', 2);
                break;
            case kFolderNode:
                if (auto free = QV_STD::uniquePath(
                        folder, name, [name](int number) { return fmt::format("{} {}", name, number); }, 1))
                    finalTarget = *free;
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: Can not find a free name for '{}' - {}.", target.string(), e.what());
        finalTarget.clear();
    }
}

bool liesAtOrBelow(const fs::path& path, const fs::path& base) {
    boost::system::error_code error;
    const fs::path canonicalPath = fs::weakly_canonical(path, error);
    if (error) return false;
    const fs::path canonicalBase = fs::weakly_canonical(base, error);
    if (error) return false;
    const fs::path relative = canonicalPath.lexically_relative(canonicalBase);
    // The comparison goes by path elements, not characters. With base "/a/b", "/a/b/c" gives "c"
    // and "/a/b" itself gives ".", both accepted; "/a/bc" gives "../bc" and is refused. An empty
    // result means the two have no common root.
    return !relative.empty() && *relative.begin() != "..";
}

// Without an owner or a database the commands are still planned, but every preset is then marked
// as not known and every folder as not in the database.
void addPathCommands(CommandList& list, const std::vector<fs::path>& sources, const fs::path& destination) {
    QV_Presets::PresetListDatabase* database = list.owner ? list.owner->getDatabase(1) : nullptr;
    for (const fs::path& given : sources) {
        const fs::path source = normalisedSource(given);
        if (source.empty()) {
            QV_FormattedLog::print("ERROR: Can not use '{}' as a source - it names no file or folder.", given.string());
            continue;
        }
        const fs::path target = destination / source.filename();
        boost::system::error_code error;
        if (fs::is_directory(source, error)) {
            const bool inDatabase = database && database->hasFolder(source.string());
            // A folder refused below stays in the list with ok false, so that it is counted and
            // reported with the other failures.
            list.items.emplace_back(source, target, stateOf(source, target), inDatabase);
            // Copying or moving a folder into itself would never end.
            if (liesAtOrBelow(destination, source)) list.items.back().ok = false;
        } else {
            // Anything that is not a folder comes here, a missing source included. An id of 0 with
            // known false means no row was found, so known has to be tested before the id is used.
            std::optional<int64_t> presetId;
            if (database && fs::is_regular_file(source, error)) presetId = database->findPresetIDByPath(source.string());
            list.items.emplace_back(source, target, stateOf(source, target), uint64_t(presetId.value_or(0)),
                                    presetId.has_value(), 0u);
        }
    }
}

void addFolderNodeCommand(CommandList& list, PresetFolder* node, const fs::path& destination) {
    if (node == nullptr) return;
    const fs::path target = destination / folderNameOf(node->getName());
    // A node has no source path to compare with, so kSamePath can not arise here.
    list.items.emplace_back(node, target, somethingAt(target) ? kTargetExists : kTargetFree);
}

// The pointers lead into list.items, so adding a command afterwards may leave them dangling.
std::vector<CommandItem*> findConflicts(CommandList& list) {
    std::vector<CommandItem*> conflicts;
    for (CommandItem& item : list.items)
        if (item.state == kTargetExists) conflicts.push_back(&item);
    return conflicts;
}

bool expandFolder(std::vector<ExpandedCommand>& out, const fs::path& sourceFolder, const fs::path& targetFolder,
                  QV_Presets::PresetListDatabase* database) {
    std::vector<fs::path> subTargets;
    boost::system::error_code error;
    fs::directory_iterator it(sourceFolder, error), end;
    if (error) {
        QV_FormattedLog::print("ERROR: Can not list folder '{}' - {}.", sourceFolder.string(), error.message());
        return false;
    }
    for (; it != end; it.increment(error)) {
        if (error) break;
        const fs::path entry = it->path();
        // Kept apart from the iterator's error, so that one entry whose status can not be read
        // does not end the listing.
        boost::system::error_code statusError;
        const fs::file_status status = fs::status(entry, statusError);
        // status() follows links, so a link to a regular file is taken as a file. Entries that are
        // neither file nor folder are passed over.
        if (status.type() == fs::regular_file) {
            std::optional<int64_t> presetId;
            if (database) presetId = database->findPresetIDByPath(entry.string());
            out.push_back({CommandItem(entry, targetFolder / entry.filename(), kTargetFree,
                                       uint64_t(presetId.value_or(0)), presetId.has_value(), 1u),
                           nullptr});
        } else if (status.type() == fs::directory_file) {
            // status() has already followed the link, so only symlink_status() can tell a link to
            // a folder from a folder.
            if (fs::is_symlink(fs::symlink_status(entry, statusError))) {
                // Following links to folders could loop for ever.
                QV_FormattedLog::print("Not copying the link to a folder '{}'.", entry.string());
                continue;
            }
            // The tree's shape is carried over: with "/s/A" going to "/d/A", the entry "/s/A/B"
            // gets "/d/A/B" and its files go below that.
            const fs::path subTarget = targetFolder / entry.filename();
            subTargets.push_back(subTarget);
            expandFolder(out, entry, subTarget, database);
        }
    }
    // A failed increment can also leave the iterator at the end, which stops the loop before its
    // own test, so the error is looked at again here.
    if (error) {
        QV_FormattedLog::print("ERROR: Can not list folder '{}' - {}.", sourceFolder.string(), error.message());
        return false;
    }
    // This gives folders without files a counterpart too. create_directories() accepts folders
    // that a deeper call has already made. With no subfolders nothing is created here, not even
    // targetFolder.
    for (const fs::path& subTarget : subTargets) {
        fs::create_directories(subTarget, error);
        if (error) return false;
    }
    return true;
}

// Goes by the node's preset list and not by a folder on disk. Each file lands directly in
// targetFolder under its own file name, and its id comes from the list item without a lookup by
// path.
void expandFolderNode(std::vector<ExpandedCommand>& out, PresetFolder* node, const fs::path& targetFolder) {
    if (node == nullptr) return;
    for (const PresetListItem& preset : node->getPresetListItems()) {
        const fs::path file = preset.getFilePath();
        out.push_back({CommandItem(file, targetFolder / file.filename(), kTargetFree, preset.getPresetID(), true, 1u),
                       nullptr});
    }
}

}  // namespace QV_Clipboard_Detail
