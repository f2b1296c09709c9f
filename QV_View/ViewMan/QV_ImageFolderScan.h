#pragma once
// The scan of a theme's images folder: every SVG and PNG file of the folder tree becomes a graphic of the view
// manager. Sub-folders choose the graphic group by their name; folders named "Animations" and "Stickers" become
// multi-frame graphics whose frames are the files inside them. The Linux view manager's scanImages and
// createGraphicFromURL hand their work to these functions.
#include <cstdint>
#include <string>

class QV_CG_Graphic;
class QV_ViewMan;

namespace QV_ImageFolderScan {

// Deeper folders are not read: the walk follows links, and a chain of them must end.
constexpr int kMaxFolderDepth = 16;

// Walks the folder (links followed) and adds what it finds to the view manager; an empty path, a file or a
// missing folder adds nothing.
void scanImages(QV_ViewMan& viewMan, const std::string& folder, int32_t themeIndex);

// A bitmap graphic of the file, nothing loaded yet; null when its file name is longer than 63 bytes. The caller
// owns the graphic.
QV_CG_Graphic* createGraphicFromPath(QV_ViewMan& viewMan, const std::string& path, int32_t themeIndex);

}  // namespace QV_ImageFolderScan
