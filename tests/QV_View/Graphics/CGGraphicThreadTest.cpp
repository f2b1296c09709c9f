/*
 * Loads graphics over the same four files from two threads at once, then checks that graphics of
 * one file ended up with one image and that the cache holds one entry per file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/PngFiles.h"
#include "support/TempFolder.h"

namespace {

struct NeutralGammaViewMan : ViewManStandIn {
    int32_t getGraphicsGamma() override { return 2; }
};

}  // namespace

// The GUI thread and the image loader load graphics at once: one decode per file, one cache entry per file.
TEST(CGGraphicThreads, LoadsFromTwoThreadsShareTheCache) {
    TempFolder folder;
    NeutralGammaViewMan host;
    const std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(folder.file("image" + std::to_string(i) + ".png"));
        ASSERT_TRUE(PngFiles::writeRgba(files.back(), rgba, 8, 8));
    }
    std::vector<std::unique_ptr<QV_CG_Graphic>> gui, loader;
    // Eight rounds over four files give 32 graphics in each list, and index i stands for file i %
    // 4 in both.
    for (int round = 0; round < 8; ++round)
        for (const std::string& file : files) {
            gui.push_back(std::make_unique<QV_CG_Graphic>(&host, file, 0));
            loader.push_back(std::make_unique<QV_CG_Graphic>(&host, file, 0));
        }
    // Both lists are complete before the thread starts, and each thread loads from its own list,
    // so the two meet in the cache and not in a graphic.
    std::thread loaderThread([&] {
        for (auto& graphic : loader) graphic->loadIfNeeded();
    });
    for (auto& graphic : gui) graphic->getCGImage();
    loaderThread.join();

    EXPECT_EQ(QV_CG_Graphic::getCacheEntryCount(), files.size());
    for (size_t i = 0; i < gui.size(); ++i) {
        ASSERT_TRUE(gui[i]->isLoaded());
        EXPECT_EQ(gui[i]->getCGImage(), loader[i]->getCGImage());
        // For example, gui[5] must hold the image of gui[1].
        EXPECT_EQ(gui[i]->getCGImage(), gui[i % files.size()]->getCGImage());
    }
}
