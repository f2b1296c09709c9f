#pragma once
// The plan of one paste or drop into a folder of the preset browser: one command per file or folder, with where it
// should go, whether that place is taken, and (once carried out) where it went and whether that worked. Nothing on
// disk changes while the plan is built, except that expanding a folder creates the folders below its target.
// Main thread only.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <variant>
#include <vector>

class ModulePresetList;
class PresetFolder;

namespace QV_Presets {
class PresetListDatabase;
}

namespace QV_Clipboard_Detail {

// What was at the target when the command was built.
enum TargetState : uint32_t { kTargetFree = 0, kTargetExists = 1, kSamePath = 2 };
enum CommandKind : uint32_t { kPresetFile = 0, kFileFolder = 1, kFolderNode = 2 };

struct PresetSubject {
    uint64_t presetId = 0;
    bool known = false;  // only then is presetId a row of the database
};
struct FolderSubject {
    bool inDatabase = false;  // the database's folder tree holds the folder
};
struct NodeSubject {
    PresetFolder* node = nullptr;  // not owned; the tree outlives the operation
};
using Subject = std::variant<PresetSubject, FolderSubject, NodeSubject>;

struct CommandItem {
    // A preset file, a folder on disk, a folder of the preset tree. Each drops one trailing separator of its paths.
    CommandItem(boost::filesystem::path source, boost::filesystem::path target, uint32_t state, uint64_t presetId,
                bool known, uint32_t nested);
    CommandItem(boost::filesystem::path source, boost::filesystem::path target, uint32_t state, bool inDatabase);
    CommandItem(PresetFolder* node, boost::filesystem::path target, uint32_t state);

    // A free name next to target (never counted on from an earlier finalTarget); presets keep their name below
    // maxNameLength characters. A folder node keeps its finalTarget when every numbered name is taken; a preset or
    // folder gets an empty one when no name can be found, which makes carrying it out fail.
    void uniqueTarget(unsigned long maxNameLength);

    // The subject of the command's kind; null when asked for another kind's.
    const PresetSubject* presetSubject() const;
    const FolderSubject* folderSubject() const;
    PresetFolder* folderNode() const;

    boost::filesystem::path source;  // empty for a folder node
    boost::filesystem::path target;  // never changes
    boost::filesystem::path finalTarget;
    uint32_t state = kTargetFree;
    bool ok = true;
    uint32_t kind = kPresetFile;
    bool makeUnique = false;
    uint32_t nested = 0;  // 1 for the files found inside a copied folder
    Subject subject;
};

struct CommandList {
    std::vector<CommandItem> items;
    ModulePresetList* owner = nullptr;  // the list whose folder is the destination; not owned
};

// An entry of a copy's working list: a copy of a top-level command (origin points at it) or a file found inside a
// copied folder (no origin). The CommandList must not grow while origins point into it.
struct ExpandedCommand {
    CommandItem item;
    CommandItem* origin = nullptr;
};

// One command per source, in order. Sources are normalised first; one that names no file or folder of its own
// (a root, "." or "..") is left out with a log line. A folder that would land in itself or below itself is planned
// as failed.
void addPathCommands(CommandList& list, const std::vector<boost::filesystem::path>& sources,
                     const boost::filesystem::path& destination);
// A new folder named after the node (made a plain file name) holding copies of the node's presets.
void addFolderNodeCommand(CommandList& list, PresetFolder* node, const boost::filesystem::path& destination);
std::vector<CommandItem*> findConflicts(CommandList& list);
// One preset-file command per file below sourceFolder, depth first, and the folders below targetFolder made. Links
// to folders are passed over. False when a folder could not be listed or made; the files listed stay in out.
bool expandFolder(std::vector<ExpandedCommand>& out, const boost::filesystem::path& sourceFolder,
                  const boost::filesystem::path& targetFolder, QV_Presets::PresetListDatabase* database);
void expandFolderNode(std::vector<ExpandedCommand>& out, PresetFolder* node,
                      const boost::filesystem::path& targetFolder);

// Whether path is base or lies below it, links resolved as far as the paths exist.
bool liesAtOrBelow(const boost::filesystem::path& path, const boost::filesystem::path& base);

}  // namespace QV_Clipboard_Detail
