#include "QV_View/ViewMan/QV_ImageFolderScan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace fs = boost::filesystem;

namespace QV_ImageFolderScan {
namespace {

// What one scan carries from file to file. Neither value goes back when the walk leaves a folder: files after a
// sub-folder take that folder's group, and the next file outside a container ends the container.
struct ImageScanState {
    QV_ViewMan& viewMan;
    int32_t themeIndex;
    std::string productName;
    int32_t group = 0;
    QV_MultiFrameGraphic* container = nullptr;
    // Folders read so far, by device and inode: a link back to one of them is not followed again.
    std::set<std::pair<dev_t, ino_t>> visited;
};

QV_Graphic* makeImageGraphic(ImageScanState& scan, const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".svg" || extension == ".SVG")
        return new QV_View_SVG(&scan.viewMan, scan.themeIndex, file.string());
    if (extension == ".png" || extension == ".PNG")
        return createGraphicFromPath(scan.viewMan, file.string(), scan.themeIndex);
    return nullptr;
}

void placeImageGraphic(ImageScanState& scan, QV_Graphic* graphic, int depth) {
    if (depth == 3 && scan.container) {
        scan.container->add(graphic);
    } else {
        scan.viewMan.addGraphic(graphic);
        scan.container = nullptr;
    }
    graphic->setPathIndex(scan.group);
}

void enterSubFolder(ImageScanState& scan, const fs::path& folder, int depth) {
    const std::string name = folder.filename().string();
    if (name == "Animations" || name == "Stickers") {
        auto* frames = new QV_MultiFrameGraphic(&scan.viewMan, scan.themeIndex);
        scan.container = frames;
        scan.viewMan.addGraphic(frames);
        frames->setName(name.c_str());
        frames->setPathIndex(QV_ViewMan::findGraphicGroup(name.c_str()));
        return;
    }
    if (depth == 2 && name != scan.productName) QV_STD::printMessage("omitting dir %s", folder.string().c_str());
    scan.container = nullptr;
    scan.group = QV_ViewMan::findGraphicGroup(name.c_str());
}

void walkImageFolder(ImageScanState& scan, const fs::path& folder, int depth) {
    bool changed = false;
    bool isDirectory = false;
    const std::optional<fs::path> resolved = QV_FilesystemSupport::resolveSystemLink(folder, &changed, &isDirectory);
    if (!resolved || !isDirectory) return;
    if (depth > kMaxFolderDepth) {
        QV_STD::printMessage("image scan: %s is too deep, not read", folder.string().c_str());
        return;
    }
    struct stat identity {};
    if (::stat(resolved->c_str(), &identity) != 0) return;
    if (!scan.visited.insert({identity.st_dev, identity.st_ino}).second) {
        QV_STD::printMessage("image scan: %s was read already, not again", folder.string().c_str());
        return;
    }

    // Linux lists a folder in no particular order, and the order decides which group a file inherits: read it in
    // byte order of the names, so that a theme scans the same everywhere.
    std::vector<fs::directory_entry> entries;
    boost::system::error_code error;
    for (fs::directory_iterator it(*resolved, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });

    for (const fs::directory_entry& entry : entries) {
        if (fs::is_directory(entry.path(), error)) {
            enterSubFolder(scan, entry.path(), depth);
            walkImageFolder(scan, entry.path(), depth + 1);
            continue;
        }
        if (QV_Graphic* graphic = makeImageGraphic(scan, entry.path())) placeImageGraphic(scan, graphic, depth);
    }
}

}  // namespace

void scanImages(QV_ViewMan& viewMan, const std::string& folder, int32_t themeIndex) {
    if (folder.empty()) return;
    ImageScanState scan{viewMan, themeIndex, {}};
    if (const QV_ProcessDescription* description = viewMan.getProcessDescription())
        scan.productName.assign(description->sub, strnlen(description->sub, sizeof description->sub));
    walkImageFolder(scan, fs::path(folder), 1);
}

QV_CG_Graphic* createGraphicFromPath(QV_ViewMan& viewMan, const std::string& path, int32_t themeIndex) {
    const std::string name = fs::path(path).filename().string();
    if (name.empty() || name.size() > size_t(QV_CG_Graphic::kMaxFileNameLength)) return nullptr;
    return new QV_CG_Graphic(&viewMan, path, themeIndex);
}

}  // namespace QV_ImageFolderScan
