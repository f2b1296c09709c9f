// What the plug-in writes to the host's terminal (its standard output and error) through a session a musician has on
// a first start: the instance made, its editor (the product skin) opened in a host's X11 window and idled, the
// host's transport started and played, a context menu shown and dismissed, presets loaded, the theme switched, the
// editor closed and the instance deleted. The terminal gets nothing unless the user asks for the log there; the log
// goes to the user's state folder, or to the file the user made on the desktop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EditorHarness/SkinRoot.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Platform/Foundation/DesktopFolder.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "Vst2TestSupport.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"

// Brings Xlib, whose macros would rename the project's own names: it comes last.
#include "Vst2X11Host.h"
#include "X11PopupEscaper.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process's standard output and error, each into a file of its own, from construction to finish().
class TerminalCapture {
public:
    explicit TerminalCapture(const TempFolder& folder)
        : outPath_(folder.file("stdout")), errPath_(folder.file("stderr")) {
        flushAll();
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        redirect(outPath_, STDOUT_FILENO);
        redirect(errPath_, STDERR_FILENO);
    }
    ~TerminalCapture() { finish(); }
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

    void finish() {
        if (savedOut_ < 0) return;
        flushAll();
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }
    std::string out() const { return fileText(outPath_); }
    std::string err() const { return fileText(errPath_); }

private:
    static void flushAll() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
    }
    static void redirect(const std::string& path, int stream) {
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, stream);
        close(file);
    }

    std::string outPath_, errPath_;
    int savedOut_ = -1, savedErr_ = -1;
};

// Whether the session got as far as the checks need.
struct Session {
    bool opened = false;
    bool menuShown = false;
    int presetsLoaded = 0;
    bool themeSwitched = false;
};

// Factory presets a musician tries one after the other.
const char* const kFactoryPresets[] = {"Keys/Drawbar Organ.kfp", "Bells/Glass Bell.kfp", "Pads/Night Pad.kfp"};

// The variable that asks for the log on the terminal, set or cleared for one test.
class StandardErrorRequest {
public:
    explicit StandardErrorRequest(bool requested) {
        if (const char* value = std::getenv(kVariable)) previous_ = value;
        if (requested) setenv(kVariable, "1", 1);
        else unsetenv(kVariable);
    }
    ~StandardErrorRequest() {
        if (previous_) setenv(kVariable, previous_->c_str(), 1);
        else unsetenv(kVariable);
    }

private:
    static constexpr const char* kVariable = "PINDRA3_LOG_TO_STDERR";
    std::optional<std::string> previous_;
};

// Lines of the log that come from faults of the product, not from what the user did.
const char* const kFaultLines[] = {"what?? no module name?", "has Modsoucres",
                                   "didn't find matching preference for message: Control",
                                   "String '' is not in string table"};

struct PluginInAHostTerminal : ::testing::Test {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    PluginInAHostTerminal() : loop([this] { return now; }), current(loop) {}
    ~PluginInAHostTerminal() override {
        Platform::Foundation::setDesktopFolderForTesting(nullptr);
        QV_STD::resetLogForTesting();
    }

    // The product's skin where an installed plug-in finds its resources.
    void installProductSkin() {
        QV_PluginDefinitions::clear();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        Vst2Instance describing;
        std::string error;
        skin = EditorHarness::SkinRoot::make(PINDRA3_PRODUCT_SKIN_DIR, *describing.engine().getPluginInfo(), error);
        ASSERT_TRUE(skin) << error;
    }
    // The host idles the editor at 60 Hz on the test's clock.
    void idleFrames(Vst2Instance& instance, int frames) {
        for (int i = 0; i < frames; ++i) {
            now += std::chrono::microseconds(16667);
            instance.host.idleEditor(instance.effect);
        }
        syncVst2PluginConnection();
    }

    // The musician presses play: the host's transport runs for some blocks of the host's audio calls (made here
    // from the test's thread, which the plug-in takes for its audio thread while they last).
    static void playTransport(Vst2Instance& instance, int blocks) {
        constexpr int32_t kFrames = 512;
        VstTimeInfo& time = instance.host.timeInfo();
        time.tempo = 120.0;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        time.flags |= Vst2::kTransportPlaying | Vst2::kTransportChanged | Vst2::kPpqPosValid | Vst2::kTempoValid;
        std::vector<float> left(kFrames), right(kFrames);
        float* outputs[2] = {left.data(), right.data()};
        for (int block = 0; block < blocks; ++block) {
            instance.host.process(instance.effect, nullptr, outputs, kFrames);
            time.flags &= ~Vst2::kTransportChanged;
        }
        time.flags &= ~Vst2::kTransportPlaying;
    }

    // A musician's first session; nothing in it may speak on the terminal, so it asserts nothing itself. A full
    // session also loads presets and switches the theme with the editor open.
    Session runSession(const std::string& displayName, bool full = false) {
        Session session;
        Vst2X11Host host(displayName);
        if (!host.display) return session;
        const Window parent = host.makeParent(1200, 600);
        {
            Vst2Instance instance;
            session.opened = instance.host.openEditor(instance.effect, parent);
            if (session.opened) {
                idleFrames(instance, int(std::ceil(QV_Linux_ViewMan::kFirstTickDelay * 60.0)) + 20);
                playTransport(instance, 20);
                idleFrames(instance, 10);
                auto& editor = *static_cast<QV_VST_Editor*>(instance.plugin().getEditor());
                QV_ViewMan* viewMan = editor.getViewMan();
                QV_ViewControl* root = viewMan ? viewMan->getRootViewControl() : nullptr;
                auto* pane =
                    root ? dynamic_cast<QV_View_Pane*>(QV_GuiObject::findObjectByName(root, "MainPane")) : nullptr;
                if (pane) {
                    PopupEscaper escaper(displayName);
                    pane->mouseDown({20, 200}, QV_Keys::kControl);
                    session.menuShown = escaper.join();
                }
                idleFrames(instance, 10);
                if (full) {
                    for (const char* preset : kFactoryPresets) {
                        const std::string path = std::string(PINDRA3_SOUNDSETS_DIR) +
                                                 "/Pindra3 Factory/Presets/Pindra3/Factory/" + preset;
                        session.presetsLoaded += instance.engine().loadPreset(path.c_str()) ? 1 : 0;
                        idleFrames(instance, 10);
                    }
                    // As the theme menu asks for it; the next tick reloads the editor in that theme.
                    for (int32_t index = 0; viewMan && viewMan->getTheme(index); ++index)
                        if (viewMan->getTheme(index)->name == "Light") viewMan->requestTheme(index);
                    idleFrames(instance, 20);
                    const QV_ThemeRecord* current = viewMan ? viewMan->findCurrentTheme() : nullptr;
                    session.themeSwitched = current && current->name == "Light";
                }
                instance.host.closeEditor(instance.effect);
            }
        }
        XDestroyWindow(host.display, parent);
        return session;
    }

    RunLoop::TimePoint now{};
    RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    std::unique_ptr<EditorHarness::SkinRoot> skin;
};

TEST_F(PluginInAHostTerminal, AFirstSessionWritesNothingBesideTheLog) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    const StandardErrorRequest unasked(false);
    // The user asked for the log's file on the desktop: the log chooses its place afresh at its next line.
    TempFolder desktop, captured;
    Platform::Foundation::setDesktopFolderForTesting(desktop.path().c_str());
    std::ofstream(desktop.file("Pindra3.log")).put('\n');
    QV_STD::resetLogForTesting();

    TerminalCapture terminal(captured);
    const Session session = runSession(xvfb.name());
    terminal.finish();

    ASSERT_TRUE(session.opened);
    EXPECT_TRUE(session.menuShown) << "the main pane's context menu was not shown";
    EXPECT_EQ(terminal.out(), "") << "the standard output";
    EXPECT_EQ(terminal.err(), "") << "the standard error";
    const std::string log = fileText(desktop.file("Pindra3.log"));
    EXPECT_NE(log.find("QV_ViewMan::initialize"), std::string::npos) << "the session's log went elsewhere";
    EXPECT_NE(log.find("No midiassign-file"), std::string::npos);
    EXPECT_EQ(log.find("midiassign.txt failed"), std::string::npos) << "a first start has no assignments: no error";
}

// A musician's session in a host started from a terminal: the editor opened, presets loaded one after the other,
// the theme switched, the editor closed. The terminal gets nothing; the log is in the user's state folder, without
// the lines of the product's own faults.
TEST_F(PluginInAHostTerminal, ASessionWritesNothingToTheTerminalAndLogsToTheStateFolder) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    const StandardErrorRequest unasked(false);
    TempFolder desktop, captured;
    Platform::Foundation::setDesktopFolderForTesting(desktop.path().c_str());
    QV_STD::resetLogForTesting();

    TerminalCapture terminal(captured);
    const Session session = runSession(xvfb.name(), true);
    terminal.finish();

    ASSERT_TRUE(session.opened);
    EXPECT_EQ(session.presetsLoaded, int(std::size(kFactoryPresets)));
    EXPECT_TRUE(session.themeSwitched);
    EXPECT_EQ(terminal.out(), "") << "the standard output";
    const std::string err = terminal.err();
    EXPECT_EQ(err, "") << std::count(err.begin(), err.end(), '\n') << " lines on the standard error";
    const std::string log = fileText(std::string(std::getenv("VOXARUM_ROOT")) + "/state/Pindra3/Pindra3.log");
    EXPECT_NE(log.find("QV_ViewMan::initialize"), std::string::npos) << "the session's log went elsewhere";
    EXPECT_NE(log.find("HostPlaying changed"), std::string::npos) << "the transport's start is not in the log";
    for (const char* fault : kFaultLines) EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}

// Asked for the log on the terminal, the user gets it there: its lines, but none of the traces (which a log file
// keeps) and no error where there is none.
TEST_F(PluginInAHostTerminal, AskedForTheTerminalItGetsTheLogWithoutItsTraces) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    const StandardErrorRequest asked(true);
    TempFolder desktop, captured;
    Platform::Foundation::setDesktopFolderForTesting(desktop.path().c_str());
    QV_STD::resetLogForTesting();

    TerminalCapture terminal(captured);
    const Session session = runSession(xvfb.name());
    terminal.finish();

    ASSERT_TRUE(session.opened);
    EXPECT_TRUE(session.menuShown) << "the main pane's context menu was not shown";
    EXPECT_EQ(terminal.out(), "") << "the standard output";
    const std::string err = terminal.err();
    EXPECT_NE(err.find("QV_ViewMan::initialize"), std::string::npos) << "the log did not go to the standard error";
    for (const char* trace : {"SUCCESS!", "QV_ViewMan::endMenu() freeing", "~QV_VST_base", "~QV_VST_View_Interface",
                              "~QV_ViewInstanceRecord", "~QV_PreferencesView", "~QV_PreferencesAudio",
                              "deletes sharedMemoryRec", "midiassign.txt failed"})
        EXPECT_EQ(err.find(trace), std::string::npos) << trace;
}

}  // namespace
