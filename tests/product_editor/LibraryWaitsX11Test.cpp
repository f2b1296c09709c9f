// The product's editor in the viewer's X11 window while another program holds what the preset library's first start
// needs and does not let go (a stopped process holds the tags database's build lock): the editor opens, the preset
// browser says in words that the library is not accessible and why, the log says it once; once the holder is gone
// the library opens by itself, with the folders it computes, and the browser no longer says so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/AppKit/NativeWindow.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "product_editor/ProductEditorRig.h"
#include "support/XvfbDisplay.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Brings Xlib, whose macros would rename the project's own names: it comes last.
#include "product_editor/X11Pointer.h"

namespace LibraryWaitsX11Tests {

namespace {

using namespace ProductEditor;
namespace bfs = boost::filesystem;

const char* const kNotAccessible =
    "Preset Database not accessible: Another program is using the preset library and does not respond. It opens here "
    "when freed.";

QV_Presets::Database* libraryOf(const ModulePresetList& list) {
    return list.getLibrary() ? list.getLibrary()->asDatabase() : nullptr;
}

// Where the editor keeps the patch list's tags database, relative to its root: asked of an editor opened without a
// holder, so that the test follows wherever the product puts it.
std::string tagsDatabaseInRoot() {
    OpenedEditor opened = openProductEditor(productOptions());
    if (!opened.harness) return {};
    ModulePresetList* list = opened.harness->host()->interfacePresetList("Presets");
    QV_Presets::Database* library = list ? libraryOf(*list) : nullptr;
    if (!library) return {};
    bfs::path tags = library->getDatabaseFilePath();
    tags.replace_extension(".tagsdb");
    return bfs::relative(tags, opened.harness->rootFolder()).string();
}

// A process that holds an exclusive lock on the file and stops itself, as a host suspended from its terminal; gone
// when the object goes. The child does only what is safe after a fork.
struct StoppedHolder {
    pid_t pid = -1;
    bool start(const std::string& path) {
        const char* name = path.c_str();
        pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            const int fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    void end() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~StoppedHolder() { end(); }
};

bool hasFolder(ModulePresetList& list, const std::string& name) {
    const auto& children = list.getRootFolder()->getChildren();
    return std::any_of(children.begin(), children.end(), [&](const auto& child) { return child->getName() == name; });
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

TEST(ProductLibraryWaitsUnderX11, TheBrowserSaysTheLibraryIsNotAccessibleAndOpensItOnceFreed) {
    VOXARUM_START_XVFB(xvfb);
    const std::string tagsInRoot = tagsDatabaseInRoot();
    ASSERT_FALSE(tagsInRoot.empty()) << "the editor opened no library";

    StoppedHolder holder;
    EditorHarness::HarnessOptions options = productOptions();
    options.x11 = true;
    options.prepareRoot = [&](const std::string& root) {
        const bfs::path lock = bfs::path(root) / (tagsInRoot + ".lock");
        bfs::create_directories(lock.parent_path());
        EXPECT_TRUE(holder.start(lock.string())) << "the holder did not stop";
    };
    // The holder never lets go while it is stopped: the start gives up at once rather than after the usual bound.
    QV_LockWait::setBoundForTesting(std::chrono::milliseconds(200));
    OpenedEditor opened = openProductEditor(options);
    QV_LockWait::setBoundForTesting(std::chrono::milliseconds(-1));
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ModulePresetList* list = harness.host()->interfacePresetList("Presets");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(libraryOf(*list), nullptr);
    EXPECT_TRUE(libraryOf(*list)->waitsForAnotherProgram());

    ASSERT_NE(harness.window(), nullptr);
    Display* display = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(display, nullptr);
    X11Pointer pointer{display, Window(harness.window()->handle())};
    auto* browse = controlNamed(harness, "BrowseButton");
    ASSERT_NE(browse, nullptr);
    const QV_Rect b = browse->getBounds();
    const int x = int(std::lround(b.x + b.w / 2)), y = int(std::lround(b.y + b.h / 2));
    pointer.moveTo(x, y);
    harness.pumpWindow();
    pointer.press(x, y);
    harness.pumpWindow();
    pointer.release(x, y);
    harness.pumpWindow();
    // The editor's timer runs on as it does while the musician looks: the library tries again and says nothing more.
    harness.tick(100);
    auto* selector = dynamic_cast<QV_View_PresetSelector*>(controlNamed(harness, "_PresetSelectorView"));
    ASSERT_TRUE(selector && selector->isVisible(true)) << "the browser did not open";
    const auto shown = [selector] {
        SoftwareContext context;
        selector->draw(&context);
        return context.drawnLines;
    };
    EXPECT_EQ(shown(), std::vector<std::string>{kNotAccessible});
    EXPECT_EQ(count(harness.log(), "waits for another program"), 1u) << harness.log();
    EXPECT_FALSE(hasFolder(*list, "Tags")) << "folders of a vocabulary not yet read";

    holder.end();
    // Until the list can read the library: far more ticks than an opening and its scan take on a loaded machine; only
    // a library that never opens runs into the end.
    for (int tick = 0; tick < 120000 && (list->getDatabase(1) == nullptr || list->isRebuildPending()); ++tick) {
        harness.tick();
        ::usleep(1000);
    }
    ASSERT_NE(list->getDatabase(1), nullptr) << "the library never opened";
    EXPECT_FALSE(libraryOf(*list)->waitsForAnotherProgram());
    harness.tick(3);
    const std::vector<std::string> after = shown();
    EXPECT_EQ(std::find(after.begin(), after.end(), kNotAccessible), after.end()) << "still said not accessible";
    EXPECT_TRUE(hasFolder(*list, "Tags")) << "the folders a library computes came with it";
    EXPECT_EQ(count(harness.log(), "no longer waits for another program"), 1u) << harness.log();
    XCloseDisplay(display);
}

}  // namespace LibraryWaitsX11Tests
