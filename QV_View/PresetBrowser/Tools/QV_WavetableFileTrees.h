#pragma once
// The wavetable and modal-profile files of the product's standard folders, read once per process and kind and
// shared by every file selector of that kind, with the walks the selectors step and search with. The library
// counts as large, for the rest of the process, once a scan finds more than 120 folders or more than 8000 files.
// Main thread only: nothing here locks.
#include <string>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_FileTree.h"

struct QV_ProcessDescription;

namespace WavetableFileTrees {

enum Kind { kWavetables = 0, kProfiles = 1 };

// The accepted extensions of a kind, each with its dot.
const std::vector<std::string>& extensions(Kind kind);
// The kind's standard folder of the product (machine-wide), empty when it cannot be found.
std::string standardFolder(Kind kind, const QV_ProcessDescription* product);
// The kind's tree, null until it was built.
QV_FileTree* tree(Kind kind);
// Builds the kind's tree when missing; with rescan an existing one is read again. Without a standard folder the
// tree holds only its root.
QV_FileTree* build(Kind kind, bool rescan, const QV_ProcessDescription* product);
bool isLargeLibrary();
// Drops both trees and the large-library flag, so that a test starts from a fresh process.
void forgetAll();

// The root's folder followed by the names below it.
std::string fullPath(const QV_FileTree* node);
// Empty for the root; the path below the root's folder otherwise.
std::string relativePath(const QV_FileTree* node);
// The first node, in pre-order from `node` (its subtree, then its following siblings), whose full path is `path`.
QV_FileTree* findNode(QV_FileTree* node, const std::string& path);

// The files around `current` in one pre-order walk of the whole tree (folders are passed over). "Folder" steps
// look for files whose folder differs from the current node's; null where there is no such file.
struct Neighbours {
    QV_FileTree* next = nullptr;
    QV_FileTree* previous = nullptr;
    QV_FileTree* nextInOtherFolder = nullptr;
    QV_FileTree* previousInOtherFolder = nullptr;
    QV_FileTree* first = nullptr;
    QV_FileTree* last = nullptr;
};
Neighbours findNeighbours(QV_FileTree* tree, const QV_FileTree* current);

}  // namespace WavetableFileTrees
