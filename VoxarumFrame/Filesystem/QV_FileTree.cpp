/*
 * Reads a folder into a tree of nodes and lists such a tree in menus. A scan calls itself for
 * subfolders, gathers the entries of one level in two temporary lists, sorts them and only then
 * hands them to the tree base, so the chains already stand in display order. The menu functions
 * just walk those chains and store the address of a node in its item, so the tree has to outlive
 * the use of that data.
 */
#include "VoxarumFrame/Filesystem/QV_FileTree.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <locale>
#include <memory>

#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_MacUtils.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace fs = boost::filesystem;

namespace {

using Nodes = std::vector<std::unique_ptr<QV_FileTree>>;

// Upper case by the process-wide locale, then decomposed. A name the normaliser rejects keeps its upper-case
// bytes, so that every name has a key and the order stays consistent.
std::string sortKey(const std::string& name) {
    std::string upper = name;
    // The facet converts byte by byte in place, so the length of the name stays the same whatever
    // the locale.
    std::use_facet<std::ctype<char>>(std::locale()).toupper(upper.data(), upper.data() + upper.size());
    std::string decomposed = QV_STD::decomposeUTF8(upper.c_str());
    return decomposed.empty() ? upper : decomposed;
}

// Works out each key once instead of in every comparison. Nodes whose keys compare equal keep the
// order in which the folder was read. The vector holds null pointers until the last loop has put
// every node back.
void sortByName(Nodes& nodes) {
    std::vector<std::pair<std::string, std::unique_ptr<QV_FileTree>>> keyed;
    keyed.reserve(nodes.size());
    // std::move is only a cast here: the name is read for the key before the pair takes the
    // pointer.
    for (auto& node : nodes) keyed.emplace_back(sortKey(node->name), std::move(node));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return QV_MacUtils::collateLess(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i) nodes[i] = std::move(keyed[i].second);
}

// The extension starts at the last dot and includes it: "a.tar.gz" gives ".gz". A name without a
// dot gives an empty text, which scan skips.
std::string fileTreeExtensionOf(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

// Without siblings the walk ends after its first node.
const QV_FileTree* nextOf(const QV_FileTree* node, bool withSiblings) {
    return withSiblings ? static_cast<const QV_FileTree*>(node->next) : nullptr;
}

void* dataOf(const QV_FileTree* node) { return const_cast<QV_FileTree*>(node); }

int itemFlags(bool checked) { return QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0); }

}  // namespace

const char* QV_FileTree::getName() const { return parent == nullptr ? "Top" : name.c_str(); }

namespace {
// Folders deeper than this below the scanned one are left out: no chooser needs them, and a tree of that depth
// only comes from a loop the file system lets through.
constexpr int kFileTreeMaxScanDepth = 32;
// The depth below the scanned folder of the folder being read, counted by the scans of one thread.
thread_local int fileTreeScanDepth = 0;
}  // namespace

// Each level adds only its own kept nodes to the counters, after its subfolders have added theirs.
// A folder holding one accepted file and a subfolder with another ends at 1 folder and 2 files.
void QV_FileTree::scan(const fs::path& folder, const std::vector<std::string>& extensions, bool isTop,
                       int* folderCount, int* fileCount) {
    const int outerDepth = fileTreeScanDepth;
    fileTreeScanDepth = isTop ? 0 : outerDepth + 1;
    // Puts the depth back on every way out, exceptions included; otherwise the parent would go on
    // reading its remaining entries with the depth of its child.
    struct Restore {
        int depth;
        ~Restore() { fileTreeScanDepth = depth; }
    } restore{outerDepth};
    isFolder = true;
    if (isTop) {
        name = folder.string();
        if (folderCount) *folderCount = 0;
        if (fileCount) *fileCount = 0;
    } else {
        name = folder.filename().string();
        QV_STD::printMessage("%s <- %s", name.c_str(), folder.string().c_str());
    }

    Nodes files, folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Linked folders are not followed: a link to a parent would make the scan endless.
        if (fs::is_symlink(entry.symlink_status()) && fs::is_directory(entry.status())) continue;
        if (fs::is_directory(entry.status())) {
            // Folders at depths 1 to 32 are read; one found while reading depth 32 is skipped.
            if (fileTreeScanDepth >= kFileTreeMaxScanDepth) {
                QV_STD::printMessage("QV_FileTree::scan: %s is deeper than %d folders, left out",
                                     entry.path().string().c_str(), kFileTreeMaxScanDepth);
                continue;
            }
            auto child = std::make_unique<QV_FileTree>();
            child->scan(entry.path(), extensions, false, folderCount, fileCount);
            // A child whose scan kept nothing is destroyed here. It has added 0 to both counters,
            // so the totals still match the tree.
            if (child->firstChild != nullptr) folders.push_back(std::move(child));
            continue;
        }
        std::string fileName = entry.path().filename().string();
        std::string extension = fileTreeExtensionOf(fileName);
        if (extension.empty()) continue;
        for (const std::string& accepted : extensions) {
            if (extension != accepted) continue;
            auto file = std::make_unique<QV_FileTree>();
            file->name = fileName;
            files.push_back(std::move(file));
        }
    }

    sortByName(files);
    sortByName(folders);
    // Ownership passes to the tree here, after all reading is done; until then an exception frees
    // the nodes through their unique_ptr.
    for (auto& file : files) add(file.release());
    for (auto& child : folders) add(child.release());
    if (folderCount) *folderCount += static_cast<int>(folders.size());
    if (fileCount) *fileCount += static_cast<int>(files.size());
}

void QV_FileTree::addToMenu(const QV_FileTree* first, int menu, QV_IMenuBuilder* viewManager,
                            const QV_FileTree* current, bool withSiblings) {
    for (const QV_FileTree* node = first; node != nullptr; node = nextOf(node, withSiblings)) {
        if (node->isFolder && node->firstChild != nullptr) {
            int subMenu = viewManager->beginSubMenu(menu, node->getName(), 0, false);
            // Below the first level siblings are always wanted, so the caller's withSiblings
            // limits only the top of the walk.
            addToMenu(static_cast<const QV_FileTree*>(node->firstChild), subMenu, viewManager, current, true);
        } else {
            viewManager->addMenuItem(menu, kMenuCommand, node->getName(), 0, itemFlags(node == current), dataOf(node));
        }
    }
}

void QV_FileTree::addFoldersToMenu(const QV_FileTree* first, int menu, QV_IMenuBuilder* viewManager,
                                   const QV_FileTree* current, bool withSiblings) {
    for (const QV_FileTree* node = first; node != nullptr; node = nextOf(node, withSiblings)) {
        if (!node->isFolder || node->firstChild == nullptr) continue;
        // Only the direct parent of the current node is checked, not the folders further up.
        bool holdsCurrent = current != nullptr && current->parent == node;
        viewManager->addMenuItem(menu, kMenuCommand, node->getName(), 0, itemFlags(holdsCurrent), dataOf(node));
        // Passing on the same menu is what makes the list flat.
        addFoldersToMenu(static_cast<const QV_FileTree*>(node->firstChild), menu, viewManager, current, true);
    }
}

void QV_FileTree::addFilesToMenu(const QV_FileTree* first, int menu, QV_IMenuBuilder* viewManager,
                                 const QV_FileTree* current, bool withSiblings) {
    for (const QV_FileTree* node = first; node != nullptr; node = nextOf(node, withSiblings)) {
        if (node->isFolder) continue;
        viewManager->addMenuItem(menu, kMenuCommand, node->getName(), 0, itemFlags(node == current), dataOf(node));
    }
}
