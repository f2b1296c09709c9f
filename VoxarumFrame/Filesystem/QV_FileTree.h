#pragma once
// A folder tree read once for the editor's file choosers: only files with accepted extensions and the
// folders that lead to them, sorted by name, files before folders; shown as nested or flat menus.
#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

#include "VoxarumFrame/Objects/QV_Tree.h"

class QV_IMenuBuilder;

class QV_FileTree : public QV_Tree {
public:
    // The command value of every item the menus add.
    static constexpr int kMenuCommand = 5;

    QV_FileTree() = default;
    ~QV_FileTree() override = default;  // the tree base takes the child and sibling chains with it

    // "Top" for a node without parent, else the file or folder name.
    const char* getName() const override;

    // Fills this node from the folder. Extensions carry their dot and are compared case-sensitively. With
    // isTop the counters (either may be null) are reset; they end as the totals of kept folders and files
    // below this node. File-system errors are thrown to the caller, and then no children are added.
    void scan(const boost::filesystem::path& folder, const std::vector<std::string>& extensions, bool isTop,
              int* folderCount, int* fileCount);

    // In the three layouts `first` (and its following siblings with withSiblings) is added; `current`, which
    // may be null, is the node the user chose last. Each item's data is its node.
    // Folders with children as sub-menus, everything else as items; the current node is checked.
    static void addToMenu(const QV_FileTree* first, int menu, QV_IMenuBuilder* viewManager, const QV_FileTree* current,
                          bool withSiblings);
    // One flat list of the folders with children, depth-first; the parent of the current node is checked.
    static void addFoldersToMenu(const QV_FileTree* first, int menu, QV_IMenuBuilder* viewManager,
                                 const QV_FileTree* current, bool withSiblings);
    // The files of one level; folders are neither listed nor entered.
    static void addFilesToMenu(const QV_FileTree* first, int menu, QV_IMenuBuilder* viewManager,
                               const QV_FileTree* current, bool withSiblings);

    std::string name;  // the scanned folder's full path for the top node
    bool isFolder = false;
};
