/*
 * Holds one scanned file tree per kind in static storage and answers path and stepping queries
 * over it. build resolves the standard folder, scans it and stores the root; the walks then follow
 * the parent, child and sibling links of its nodes. Both path functions take the root's name as
 * the whole folder path and each node below as one more name. A rescan destroys the old root, so
 * callers must fetch their node pointers again afterwards.
 */
#include "QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.h"

#include <boost/filesystem.hpp>

#include <memory>
#include <optional>
#include <stdexcept>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace WavetableFileTrees {

namespace {

constexpr int kLargeFolderCount = 120;
constexpr int kLargeFileCount = 8000;
constexpr unsigned kWavetableFolderKind = 15, kProfileFolderKind = 16;
constexpr int kMachineDomain = 1;
constexpr int kNoCreation = 1;

std::unique_ptr<QV_FileTree> trees[2];
bool largeLibrary = false;

// The node after `node` in pre-order, not leaving the subtree of `top`.
QV_FileTree* preOrderNext(QV_FileTree* node, const QV_Tree* top) {
    if (node->firstChild) return static_cast<QV_FileTree*>(node->firstChild);
    // Climbs to the nearest level with a following sibling, so the last file of one folder leads
    // to the folder beside it. Reaching top ends the walk; a null top lets it climb past the root.
    for (QV_Tree* at = node; at != nullptr && at != top; at = at->parent)
        if (at->next) return static_cast<QV_FileTree*>(at->next);
    return nullptr;
}

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

const std::vector<std::string>& extensions(Kind kind) {
    static const std::vector<std::string> wavetables{".wav", ".WAV", ".krm", ".KRM"};
    static const std::vector<std::string> profiles{".krmodal", ".KRMODAL", ".csv", ".CSV"};
    return kind == kProfiles ? profiles : wavetables;
}

std::string standardFolder(Kind kind, const QV_ProcessDescription* product) {
    if (!product) return {};
    const std::optional<boost::filesystem::path> folder = QV_FilesystemSupport::findDirectory(
        kind == kProfiles ? kProfileFolderKind : kWavetableFolderKind, kMachineDomain,
        fieldText(product->manufacturer, sizeof product->manufacturer), fieldText(product->main, sizeof product->main),
        fieldText(product->sub, sizeof product->sub), kNoCreation);
    return folder ? folder->string() : std::string();
}

QV_FileTree* tree(Kind kind) { return trees[kind].get(); }

QV_FileTree* build(Kind kind, bool rescan, const QV_ProcessDescription* product) {
    // Without rescan the stored tree is returned as it is, and product is not looked at.
    if (trees[kind] && !rescan) return trees[kind].get();
    auto top = std::make_unique<QV_FileTree>();
    top->isFolder = true;
    const std::string folder = standardFolder(kind, product);
    if (!folder.empty()) {
        int folders = 0, files = 0;
        try {
            top->scan(folder, extensions(kind), true, &folders, &files);
        } catch (const std::exception& error) {
            QV_STD::printMessage("QV_FileTree::scan %s failed: %s", folder.c_str(), error.what());
            // Drops whatever the failed scan had already added, leaving a bare root that still
            // names the folder.
            top = std::make_unique<QV_FileTree>();
            top->isFolder = true;
            top->name = folder;
        }
        // The flag is only raised here, so a rescan that finds fewer files leaves it set.
        if (folders > kLargeFolderCount || files > kLargeFileCount) largeLibrary = true;
    }
    trees[kind] = std::move(top);
    return trees[kind].get();
}

bool isLargeLibrary() { return largeLibrary; }

void forgetAll() {
    trees[kWavetables].reset();
    trees[kProfiles].reset();
    largeLibrary = false;
}

std::string fullPath(const QV_FileTree* node) {
    if (!node) return {};
    if (!node->parent) return node->name;
    return (boost::filesystem::path(fullPath(static_cast<const QV_FileTree*>(node->parent))) / node->name).string();
}

std::string relativePath(const QV_FileTree* node) {
    if (!node || !node->parent) return {};
    // A child of the root starts the path with its own name. With root /w, the file a.wav in
    // folder pads gives pads/a.wav here and /w/pads/a.wav from fullPath.
    if (!node->parent->parent) return node->name;
    return (boost::filesystem::path(relativePath(static_cast<const QV_FileTree*>(node->parent))) / node->name)
        .string();
}

QV_FileTree* findNode(QV_FileTree* node, const std::string& path) {
    // Bounded by the node's parent, so that the walk covers the node, its subtree and its following siblings.
    const QV_Tree* bound = node ? node->parent : nullptr;
    for (QV_FileTree* at = node; at != nullptr; at = preOrderNext(at, bound))
        if (fullPath(at) == path) return at;
    return nullptr;
}

Neighbours findNeighbours(QV_FileTree* tree, const QV_FileTree* current) {
    Neighbours found;
    const QV_Tree* currentFolder = current ? current->parent : nullptr;
    bool passedCurrent = false;
    for (QV_FileTree* at = tree; at != nullptr; at = preOrderNext(at, tree->parent)) {
        // The current node is recognised by address and left out of the results, first and last
        // included. If it is null or not in the tree, passedCurrent stays false and previous ends
        // up as the last file.
        if (at == current) {
            passedCurrent = true;
            continue;
        }
        if (at->isFolder) continue;
        if (!found.first) found.first = at;
        found.last = at;
        const bool otherFolder = at->parent != currentFolder;
        if (passedCurrent) {
            // After current the first hit is kept, before it each hit overwrites the one before,
            // so both sides end with the nearest file. With a, b, c, d and current c, next is d
            // and previous is b.
            if (!found.next) found.next = at;
            if (otherFolder && !found.nextInOtherFolder) found.nextInOtherFolder = at;
        } else {
            found.previous = at;
            if (otherFolder) found.previousInOtherFolder = at;
        }
    }
    return found;
}

}  // namespace WavetableFileTrees
