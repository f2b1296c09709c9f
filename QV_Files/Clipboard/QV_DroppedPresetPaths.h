#pragma once
// What a drag brings to a folder of a preset list, as the preset file paths that the folder then acts on, and the
// file tests the folders use. Main thread only.
#include <boost/filesystem/path.hpp>

#include <functional>
#include <string>
#include <vector>

class ModulePresetList;
class PresetFolder;
namespace QV_Clipboard {
class Item;
}
namespace QV_DragDrop {
class Session;
}

// Exact, case-sensitive; ext carries its dot.
bool hasExtension(const boost::filesystem::path& path, const std::string& ext);
bool isPresetFile(const boost::filesystem::path& path);
bool isNativePresetFile(const boost::filesystem::path& path);
bool isTuningFile(const boost::filesystem::path& path);

// Every file at any depth below dir that passes the filter, in the order of the walk.
std::vector<std::string> listFilesRecursively(const boost::filesystem::path& dir,
                                              const std::function<bool(const boost::filesystem::path&)>& filter);

// The clipboard kinds that count as dropped presets for the list: its preset kinds, then Folder. Throws
// std::runtime_error "unsupported type" for an unknown list kind.
std::vector<int> acceptedClipboardKinds(const ModulePresetList& list, bool anyFormat);

// The folder of the list's tree that an item dragged within the browser stands for; null when the item belongs
// to another product or module or names no folder of the tree.
PresetFolder* folderFromClipboardItem(const QV_Clipboard::Item& item, const ModulePresetList& list);
// The presets of that folder and of its direct children, whatever their format.
std::vector<std::string> presetPathsOfFolderItem(const QV_Clipboard::Item& item, const ModulePresetList& list);

// Paths of the presets a drag brings: browser folders, directories that are file folders of the tree (walked),
// and files that lie directly in such a folder and fit the list. Everything else contributes nothing.
std::vector<std::string> collectDroppedPresetPaths(QV_DragDrop::Session* session, const ModulePresetList& list,
                                                   bool anyFormat);
