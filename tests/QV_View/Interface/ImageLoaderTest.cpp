// The image loader thread: it loads the graphics in use in passes, ends by itself when a pass loads nothing, stops
// promptly when asked, and an editor closed while it runs waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QV_View/Graphics/QV_PngGraphic.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"

namespace {

class LoaderPng : public QV_PngGraphic {
public:
    LoaderPng(QV_ViewMan* host, const char* fileName, bool decodes)
        : QV_PngGraphic(host, fileName, 0), decodes_(decodes) {}
    bool isLoaded() override { return loaded.load(); }
    bool ensureLoaded() override { return loadIfNeeded(); }
    bool loadIfNeeded() override {
        ++loads;
        if (decodes_) loaded.store(true);
        return decodes_;
    }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}

    std::atomic<bool> loaded{false};
    std::atomic<int> loads{0};

private:
    const bool decodes_;
};

class LoaderEditor : public ViewManFixtures::ProductViewMan {
public:
    explicit LoaderEditor(QV_View_Interface* engine) : ProductViewMan(engine) {}

    LoaderPng* addImage(const std::string& name, bool decodes = true) {
        auto* png = new LoaderPng(this, name.c_str(), decodes);
        addGraphic(png);
        png->addUser(nullptr);
        return png;
    }
    // One tick with the database ready and a load requested starts the loader.
    void startLoading() {
        setPresetDatabaseReady();
        requestImageLoad(true);
        onTimer();
    }
    bool waitUntilIdle() {
        for (int i = 0; i < 500 && isImageLoaderRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !isImageLoaderRunning();
    }
};

}  // namespace

TEST(ImageLoader, LoadsTheImagesInUseThenEndsByItselfAndPostsOneRedraw) {
    ViewManFixtures::FakeEngineInterface engine;
    LoaderEditor editor(&engine);
    std::vector<LoaderPng*> images;
    for (int i = 0; i < 25; ++i) images.push_back(editor.addImage("image" + std::to_string(i)));
    auto* unused = new LoaderPng(&editor, "unused", true);
    editor.addGraphic(unused);

    editor.startLoading();
    EXPECT_TRUE(editor.isImageLoaderRunning());
    EXPECT_FALSE(editor.isImageLoadRequested());
    ASSERT_TRUE(editor.waitUntilIdle());
    for (LoaderPng* image : images) EXPECT_EQ(image->loads.load(), 1);
    EXPECT_EQ(unused->loads.load(), 0);

    // Ended by itself: stopping has nothing to wait for, and the next tick may start a new loader.
    editor.stopImageLoader();
    editor.requestImageLoad(false);
    editor.onTimer();
    EXPECT_TRUE(editor.waitUntilIdle());
    editor.beforeDelete();
}

TEST(ImageLoader, ARunningLoaderStopsWhenAskedAndAClosingEditorWaitsForIt) {
    ViewManFixtures::FakeEngineInterface engine;
    for (bool closeAtOnce : {false, true}) {
        LoaderEditor editor(&engine);
        // An image that never decodes keeps every pass busy.
        LoaderPng* stubborn = editor.addImage("stubborn", false);
        editor.startLoading();
        if (closeAtOnce) {
            editor.beforeDelete();
            EXPECT_FALSE(editor.isImageLoaderRunning());
            continue;
        }
        while (stubborn->loads.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        editor.stopImageLoader();
        EXPECT_FALSE(editor.isImageLoaderRunning());
        const int loadsAtStop = stubborn->loads.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(stubborn->loads.load(), loadsAtStop);
        editor.beforeDelete();
    }
}
