// The images folder of a theme becomes graphics: groups from folder names, multi-frame graphics from "Animations"
// and "Stickers" folders, links followed without looping, file names checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "QV_View/ViewMan/QV_ImageFolderScan.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ImageFolderScanTests {

namespace {

namespace stdfs = std::filesystem;

// One scanned graphic as the test compares it: "kind name group", frames as "  frame name group".
std::vector<std::string> describeScannedGraphics(QV_ViewMan& host) {
    std::vector<std::string> lines;
    auto describe = [](QV_Graphic* graphic) {
        const char* kind = dynamic_cast<QV_MultiFrameGraphic*>(graphic) ? "multi"
                           : dynamic_cast<QV_View_SVG*>(graphic)        ? "svg"
                           : dynamic_cast<QV_CG_Graphic*>(graphic)      ? "png"
                                                                        : "?";
        return std::string(kind) + " " + graphic->getName() + " " + std::to_string(graphic->getPathIndex());
    };
    for (QV_Graphic* graphic = host.getGraphicsRoot(); graphic; graphic = graphic->getNextInList()) {
        lines.push_back(describe(graphic));
        for (QV_Tree* frame = graphic->firstChild; frame; frame = frame->next)
            lines.push_back("  frame " + describe(static_cast<QV_Graphic*>(frame)));
    }
    return lines;
}

void writeImageScanFile(const stdfs::path& path, const std::string& text = "") {
    stdfs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

struct ImageScanEditor {
    ViewManFixtures::FakeEngineInterface engine;
    ViewManFixtures::ProductViewMan host{&engine};
};

TEST(ImageFolderScan, FolderTreeMapsToGraphicsAndGroups) {
    TempFolder temp;
    const stdfs::path images = stdfs::path(temp.path()) / "Images";
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    writeImageScanFile(images / "0.png");
    writeImageScanFile(images / "Animations" / "x.png");  // depth 2: an ordinary graphic, the container stays empty
    writeImageScanFile(images / "Controls" / "Animations" / "f2.png");
    writeImageScanFile(images / "Controls" / "Animations" / "f1.png");
    writeImageScanFile(images / "Controls" / "Big.PNG");
    writeImageScanFile(images / "Controls" / "Knob.svg", svg);
    writeImageScanFile(images / "Controls" / "Mixed.Png");
    writeImageScanFile(images / "Controls" / "Mixed.Svg", svg);
    writeImageScanFile(images / "Controls" / "notes.txt");
    writeImageScanFile(images / "Controls" / "Panes" / "y.png");
    writeImageScanFile(images / "Controls" / "Panes" / (std::string(59, 'p') + ".png"));  // 63 bytes
    writeImageScanFile(images / "Controls" / "Panes" / (std::string(60, 'q') + ".png"));  // 64 bytes: skipped
    stdfs::create_directory_symlink(images, images / "Controls" / "Panes" / "zback");      // back to an ancestor
    stdfs::create_directories(images / "Controls" / "Pindra3");  // the product's own folder: read without a word
    writeImageScanFile(images / "Controls" / "Stickers" / "s1.png");
    writeImageScanFile(stdfs::path(temp.path()) / "shared" / "z.png");
    stdfs::create_directory_symlink(stdfs::path(temp.path()) / "shared", images / "Icons");
    writeImageScanFile(images / "x.png");

    ImageScanEditor editor;
    LogCapture log;
    QV_ImageFolderScan::scanImages(editor.host, images.string(), 3);

    // Groups: Controls 2, Panes 3, Animations 4, Icons 5, Stickers 6; other names 0. Files after a sub-folder keep the
    // group of the last folder read (y and the long name: Panes; z and the last x: Icons).
    const std::vector<std::string> expected = {
        "png 0 0",
        "multi Animations 4",
        "png x 0",
        "multi Animations 4",
        "  frame png f1 2",
        "  frame png f2 2",
        "png Big 2",
        "svg Knob.svg 2",
        "png " + std::string(30, 'p') + " 3",
        "png y 3",
        "multi Stickers 6",
        "  frame png s1 0",  // frames take the current group: Pindra3's, not a known name
        "png z 5",
        "png x 5",
    };
    EXPECT_EQ(describeScannedGraphics(editor.host), expected);
    EXPECT_EQ(log.count("omitting dir "), 1u) << log.text();
    EXPECT_TRUE(log.contains("omitting dir " + (images / "Controls" / "Panes").string() + "\n")) << log.text();
    EXPECT_TRUE(log.contains("zback was read already")) << log.text();
    for (QV_Graphic* graphic = editor.host.getGraphicsRoot(); graphic; graphic = graphic->getNextInList())
        EXPECT_EQ(graphic->getSourceId(), 3) << graphic->getName();
}

TEST(ImageFolderScan, NothingToScanAndTheDepthBound) {
    TempFolder temp;
    writeImageScanFile(temp.file("file.png"));
    ImageScanEditor editor;
    for (const std::string& path : {std::string(), temp.file("file.png"), temp.file("missing")}) {
        QV_ImageFolderScan::scanImages(editor.host, path, 0);
        EXPECT_EQ(editor.host.getGraphicsRoot(), nullptr) << "'" << path << "'";
    }

    // The images folder is depth 1: a file in folder 16 is read, one in folder 17 is not.
    stdfs::path deepest = stdfs::path(temp.path()) / "Deep";
    for (int depth = 2; depth <= QV_ImageFolderScan::kMaxFolderDepth + 1; ++depth) {
        deepest /= "d" + std::to_string(depth);
        writeImageScanFile(deepest / ("at" + std::to_string(depth) + ".png"));
    }
    LogCapture log;
    QV_ImageFolderScan::scanImages(editor.host, temp.file("Deep"), 0);
    std::vector<std::string> names = describeScannedGraphics(editor.host);
    ASSERT_EQ(names.size(), size_t(QV_ImageFolderScan::kMaxFolderDepth - 1));
    EXPECT_EQ(names.back(), "png at16 0");
    EXPECT_TRUE(log.contains("d17 is too deep")) << log.text();
}

}  // namespace

}  // namespace ImageFolderScanTests
