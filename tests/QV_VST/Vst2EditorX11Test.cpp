// The VST 2 editor in a host's X11 window, under the test's own Xvfb: the host asks the rectangle, makes a parent
// window, opens the editor in it, idles at 60 Hz, sends a key and closes; open and close repeat, two instances
// show at once, and the window shows what the same editor paints offscreen.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "Vst2TestSupport.h"
#include "support/LogCapture.h"
#include "support/XvfbDisplay.h"

// Brings Xlib, whose macros would rename the project's own names: it comes last.
#include "Vst2X11Host.h"

namespace {

// A control that paints a known picture over the whole editor: a light field with a red square.
class Vst2PaintedControl : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool flag) override {
        QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, flag);
        context->setColour(0xE0E8F0FFu);
        context->fillRect(getBounds());
        context->setColour(0xFF0000FFu);
        context->fillRect({40, 30, 120, 90});
    }
};

// Puts the picture into an open editor and asks for a whole redraw.
void paintKnownPicture(QV_VST_Editor& editor) {
    QV_ViewMan* viewMan = editor.getViewMan();
    ASSERT_NE(viewMan, nullptr);
    const QV_Rect whole{0, 0, 640, 400};
    viewMan->addControlToTree(new Vst2PaintedControl(viewMan, whole), nullptr);
    viewMan->redrawAll();
}

struct Vst2EditorUnderX11 : ::testing::Test {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    // The editor loads the project's test skin from the product folder, as an installed plug-in would its own.
    Vst2EditorUnderX11() : loop([this] { return now; }), current(loop) {
        const std::filesystem::path product = std::filesystem::path(std::getenv("VOXARUM_ROOT")) / "local/vost/Pindra3";
        std::string copyFailure;
        if (!QV_FilesystemSupport::copyInto(VOXARUM_TEST_SKIN_DIR, product.string(), copyFailure))
            ADD_FAILURE() << copyFailure;
    }

    static QV_VST_Editor& editorOf(Vst2Instance& instance) {
        return *static_cast<QV_VST_Editor*>(instance.plugin().getEditor());
    }
    void idleFrames(std::initializer_list<Vst2Instance*> instances, int frames) {
        for (int i = 0; i < frames; ++i) {
            now += std::chrono::microseconds(16667);
            for (Vst2Instance* instance : instances) instance->host.idleEditor(instance->effect);
        }
        syncVst2PluginConnection();
    }

    RunLoop::TimePoint now{};
    RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
};

TEST_F(Vst2EditorUnderX11, OpensInTheHostsWindowShowsTheEditorTakesKeysAndCloses) {
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    ERect rect{};
    ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
    const Window parent = host.makeParent(rect.right - rect.left, rect.bottom - rect.top);

    // The same editor painted offscreen, by an instance whose host gives no window.
    Vst2Instance offscreen;
    ASSERT_TRUE(offscreen.host.openEditor(offscreen.effect, 0));
    paintKnownPicture(editorOf(offscreen));

    for (int cycle = 0; cycle < 3; ++cycle) {
        LogCapture log;
        ASSERT_TRUE(instance.host.openEditor(instance.effect, parent)) << cycle;
        EXPECT_FALSE(log.contains("the editor runs offscreen")) << log.text();
        paintKnownPicture(editorOf(instance));
        // The host follows the editor's size request (audioMasterSizeWindow) with its own window.
        ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
        XResizeWindow(host.display, parent, unsigned(rect.right - rect.left), unsigned(rect.bottom - rect.top));
        XSync(host.display, False);
        idleFrames({&instance, &offscreen}, 40);
        const std::vector<Window> children = host.children(parent);
        ASSERT_EQ(children.size(), 1u) << "the editor's window is a child of the host's";

        ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        const Vst2WindowPicture shown = host.picture(children[0], width, height);
        ASSERT_EQ(shown.width, width);
        Platform::AppKit::NativeWindow* painted = editorOf(offscreen).getWindow();
        ASSERT_NE(painted, nullptr);
        cairo_surface_t* surface = painted->surface();
        cairo_surface_flush(surface);
        const unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int worst = 0, red = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t expected = *reinterpret_cast<const uint32_t*>(pixels + y * stride + x * 4);
                red += (expected & 0xffffff) == 0xff0000u;
                const uint8_t* actual = &shown.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                for (int channel = 0; channel < 3; ++channel) {
                    const int wanted = int((expected >> (16 - 8 * channel)) & 0xff);
                    worst = std::max(worst, std::abs(wanted - int(actual[channel])));
                }
            }
        EXPECT_LE(worst, 2) << "cycle " << cycle;
        EXPECT_EQ(red, 120 * 90) << "the picture was painted";

        log.clear();
        instance.host.editorKeyDown(instance.effect, 0, Vst2::VKEY_F3, 0);
        EXPECT_TRUE(log.contains("QV_VST_Editor::handleKeyEvent 115"));

        instance.host.closeEditor(instance.effect);
        EXPECT_TRUE(host.children(parent).empty()) << cycle;
    }
    offscreen.host.closeEditor(offscreen.effect);
    XDestroyWindow(host.display, parent);
}

TEST_F(Vst2EditorUnderX11, TwoInstancesShowTheirEditorsAtOnce) {
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance first, second;
    const Window firstParent = host.makeParent(480, 480), secondParent = host.makeParent(480, 480);
    ASSERT_TRUE(first.host.openEditor(first.effect, firstParent));
    ASSERT_TRUE(second.host.openEditor(second.effect, secondParent));
    idleFrames({&first, &second}, 30);
    EXPECT_EQ(host.children(firstParent).size(), 1u);
    EXPECT_EQ(host.children(secondParent).size(), 1u);

    first.host.closeEditor(first.effect);
    idleFrames({&second}, 10);
    EXPECT_TRUE(host.children(firstParent).empty());
    EXPECT_EQ(host.children(secondParent).size(), 1u);
    second.host.closeEditor(second.effect);
    EXPECT_TRUE(host.children(secondParent).empty());
}

// The plug-in as a host loads it: the control types of this build only, the product folder with or without the
// project's skin. Whatever it finds, the editor's window shows a drawn picture: never black, and more than a
// background (the installation-error screen's texts at the least).
TEST(Vst2EditorAsInstalled, ShowsADrawnPictureWithAndWithoutResources) {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    const std::filesystem::path product = std::filesystem::path(std::getenv("VOXARUM_ROOT")) / "local/vost/Pindra3";
    for (const bool resources : {false, true}) {
        std::filesystem::remove_all(product);
        if (resources) {
            std::string copyFailure;
            ASSERT_TRUE(QV_FilesystemSupport::copyInto(VOXARUM_TEST_SKIN_DIR, product.string(), copyFailure))
                << copyFailure;
        }
        RunLoop::TimePoint now{};
        RunLoop loop([&now] { return now; });
        Platform::CoreFoundation::ScopedCurrentRunLoop current(loop);
        Vst2Instance instance;
        ERect rect{};
        ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
        const Window parent = host.makeParent(rect.right - rect.left, rect.bottom - rect.top);
        instance.host.clearEditorCalls();
        ASSERT_TRUE(instance.host.openEditor(instance.effect, parent));
        ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        XResizeWindow(host.display, parent, unsigned(width), unsigned(height));
        XSync(host.display, False);
        for (int i = 0; i < 40; ++i) {
            now += std::chrono::microseconds(16667);
            instance.host.idleEditor(instance.effect);
        }
        syncVst2PluginConnection();
        const std::vector<Window> children = host.children(parent);
        ASSERT_EQ(children.size(), 1u);
        const Vst2WindowPicture shown = host.picture(children[0], width, height);
        ASSERT_EQ(shown.width, width);
        std::map<unsigned long, int> colours;
        for (size_t at = 0; at < shown.rgba.size(); at += 4)
            ++colours[(unsigned long)(shown.rgba[at]) << 16 | (unsigned long)(shown.rgba[at + 1]) << 8 |
                      shown.rgba[at + 2]];
        const auto background = std::max_element(colours.begin(), colours.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
        const int drawn = width * height - background->second;
        EXPECT_NE(background->first, 0u) << "resources: " << resources << ", the background is black";
        EXPECT_GT(drawn, 200) << "resources: " << resources << ", only a background is shown";
        // The host is asked for the editor's size once, and never for an empty one.
        int requests = 0;
        for (const Vst2Host::EditorCall& call : instance.host.editorCalls())
            if (call.opcode == Vst2::audioMasterSizeWindow) {
                ++requests;
                EXPECT_GT(call.index, 0);
                EXPECT_GT(call.value, 0);
            }
        EXPECT_LE(requests, 1) << "resources: " << resources;
        instance.host.closeEditor(instance.effect);
        XDestroyWindow(host.display, parent);
    }
}

}  // namespace
