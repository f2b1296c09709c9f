#pragma once
// What a drag brings to a file folder of a preset list, counted so that the folder can decide which operations
// to offer. Main thread only.
class ModulePresetList;
class PresetFileFolder;
namespace QV_Clipboard {
class Clipboard;
}

struct FolderDropAnalysis {
    // Bits: 1 some items are sound-set archives; 2 every counted item is a file or folder on disk elsewhere, so it
    // can be moved; 4 some items are presets or folders.
    int kinds = 0;
    int total = 0;
    int alreadyHere = 0;  // preset files already directly in the folder
    int sameVolume = 0;   // other files and folders on the folder's volume
    int archives = 0;
    int selfFolders = 0;  // dropped folders that are the folder itself
};

// All zero unless the target is a file folder of a list with no library or a ready one. Counts the items that
// hold a preset of the list, a folder or an archive, up to the first item made for another product or module.
FolderDropAnalysis analyseFolderDrop(ModulePresetList& list, PresetFileFolder* target,
                                     QV_Clipboard::Clipboard* clipboard);
