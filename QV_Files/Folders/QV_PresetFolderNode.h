#pragma once
// One folder of the preset database's folder tree. The root of a tree is "/" with the real folders below it.
#include <string>
#include <vector>

namespace QV_Presets {

struct FolderNode {
    std::string fsPath = "/";
    std::string dbPath = "/";
    std::string canonicalPath = "/";  // symbolic links resolved; empty in a node read back from the database
    std::vector<FolderNode> children;

    // The node or a node below it has this canonical path (compared as paths); guards the walk against link loops.
    bool containsPath(const std::string& path) const;
    // The first child whose database path ends in this name, or null.
    const FolderNode* findChild(const std::string& name) const;
};

}  // namespace QV_Presets
