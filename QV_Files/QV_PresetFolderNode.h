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
};

}  // namespace QV_Presets
