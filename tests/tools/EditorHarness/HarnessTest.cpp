// The harness's editor without pictures: it opens with no X server, a script drives it through the native view and
// its checks read the engine, the log, control bounds and a saved script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EditorHarness/Harness.h"
#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/PopupMenu.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Input/QV_UndoHistory.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "support/TempFolder.h"

using EditorHarness::Harness;
using EditorHarness::HarnessOptions;

namespace {

QV_ViewControl* harnessControl(const Harness& harness, const char* name) {
    return dynamic_cast<QV_ViewControl*>(
        QV_GuiObject::findObjectByName(harness.host()->getRootViewControl(), name));
}

HarnessOptions harnessOptions(const char* script, double scale = 1.0) {
    HarnessOptions options;
    options.script = script;
    options.scale = scale;
    return options;
}

TEST(EditorHarness, TheErrorScreenOpensWithoutAnXServer) {
    unsetenv("DISPLAY");
    Harness harness(harnessOptions("none"));
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    EXPECT_NE(harness.log().find("Installation Issue: No GUI resources"), std::string::npos) << harness.log();
    ASSERT_NE(harnessControl(harness, "MsgPane"), nullptr);
    EXPECT_TRUE(harness.window()->isOffscreen());
    const EditorHarness::Picture shot = harness.picture();
    ASSERT_EQ(shot.width, 600);
    ASSERT_EQ(shot.height, 400);
    // The pane's grey reached the surface.
    const uint8_t* centre = shot.rgba.data() + (size_t(200) * 600 + 300) * 4;
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(centre[0], 0xc0);
}

TEST(EditorHarness, AKnobDragReachesTheEngineAtEitherScale) {
    for (const double scale : {1.0, 2.0}) {
        Harness harness(harnessOptions("Pindra3.txt", scale));
        std::string error;
        ASSERT_TRUE(harness.open(error)) << error;
        QV_ViewControl* knob = harnessControl(harness, "OscVolume");
        ASSERT_NE(knob, nullptr);
        const QV_Rect bounds = knob->getBounds();
        EXPECT_EQ(bounds.x, 12.0f);
        EXPECT_EQ(bounds.y, 40.0f);
        EXPECT_EQ(bounds.w, 48.0f);
        const std::optional<float> before = harness.parameterValue("OSC1:Vol");
        ASSERT_TRUE(before);
        const float minimum = knob->getMinValue(0);
        const float maximum = knob->getMaxValue(0);

        // Two moves of 15 points up, in window points at the scale, the script's points being where the hand
        // takes the mouse: the knob hides the pointer and puts it back where the drag began after each move, and
        // each move counts from there. The knob turns by half its step per point.
        std::ostringstream script;
        const double x = 36 * scale, y = 64 * scale;
        script << "press " << x << " " << y << "\ntick 20\ndrag " << x << " " << y - 15 * scale << "\ndrag " << x
               << " " << y - 30 * scale << "\nrelease " << x << " " << y - 30 * scale << "\ntick\n";
        const float expected = std::min(maximum, *before + 30 * 0.5f * QV_View_Knob::stepForRange(maximum - minimum));
        script << "expect param OSC1:Vol " << expected << "\n";
        EXPECT_EQ(harness.run(script.str()), "") << "scale " << scale;
        EXPECT_NEAR(knob->getValue(0), expected, 1e-4f);
    }
}

TEST(EditorHarness, ScriptChecksNameTheLineThatFailed) {
    Harness harness;
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"tick\nexpect log \"ViewTimer started (60 FPS).\"\n", ""},
        {"tick\n\nexpect log \"no such line\"\n", "line 3: the log has no \"no such line\""},
        {"expect param OSC1:Nothing 1\n", "line 1: the engine has no parameter OSC1:Nothing"},
        {"tick 2\nexpect param OSC1:Vol 12345\n", "line 2: OSC1:Vol is "},
        {"dialog press OK\n", "line 1: no open dialog has a button \"OK\""},
        {"dialog Name Bass\n", "line 1: no open dialog takes \"Bass\" in a field tagged Name"},
        {"drop text \"hello\" 36 64\nexpect log \"harness: drop of text \\\"hello\\\"\"\n", ""},
        {"tick\npress 1 2 hyper\n", "line 2: unknown modifier 'hyper'"},
        {"script Missing.txt\ntick\n", "line 2: no script Missing.txt in the skin"},
    };
    for (const auto& c : cases) {
        const std::string failure = harness.run(c.script);
        if (c.failure[0] == '\0') EXPECT_EQ(failure, "") << c.script;
        else EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.script << " -> " << failure;
    }
}

TEST(EditorHarness, AMenuAnswerGoesToTheNextMenuTheEditorShows) {
    // A Control-click in edit mode opens a control's edit menu: Super with the left button, as a mouse makes it.
    HarnessOptions options;
    options.editMode = true;
    Harness harness(options);
    EXPECT_EQ(harness.run("menu -\npress 36 64 super\nrelease 36 64\n"), "");
    EXPECT_EQ(Platform::AppKit::headlessMenuChooser().pendingAnswers(), 0u) << harness.log();
}

// A script with errors paints only part of the editor: the rest shows the window's background, never black.
TEST(EditorHarness, WhatNoControlPaintsShowsTheBackground) {
    Harness harness(harnessOptions("Malformed.txt"));
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    const EditorHarness::Picture shot = harness.picture();
    ASSERT_GT(shot.width, 0);
    int unpainted = 0, background = 0;
    for (size_t i = 0; i < shot.rgba.size(); i += 4) {
        const uint8_t* pixel = shot.rgba.data() + i;
        unpainted += pixel[3] != 255;
        background += pixel[0] == 0xc0 && pixel[1] == 0xc0 && pixel[2] == 0xc0;
    }
    EXPECT_EQ(unpainted, 0);
    EXPECT_GT(background, 0);
}

// Undo and redo of a knob drag move the engine and the knob together.
TEST(EditorHarness, UndoAndRedoOfAKnobDragShowOnTheKnob) {
    Harness harness(harnessOptions("Pindra3.txt"));
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    QV_ViewControl* knob = harnessControl(harness, "OscVolume");
    ASSERT_NE(knob, nullptr);
    const float before = *harness.parameterValue("OSC1:Vol");
    ASSERT_EQ(harness.run("press 36 64\ntick 20\ndrag 36 49\nrelease 36 49\ntick"), "");
    const float after = *harness.parameterValue("OSC1:Vol");
    ASSERT_NE(after, before);
    const std::pair<const char*, float> steps[] = {{"key z ctrl", before}, {"key z ctrl shift", after},
                                                   {"key z ctrl", before}};
    for (const auto& [keys, expected] : steps) {
        ASSERT_EQ(harness.run(std::string(keys) + "\ntick"), "") << keys;
        EXPECT_EQ(*harness.parameterValue("OSC1:Vol"), expected) << keys;
        EXPECT_EQ(knob->getValue(0), expected) << keys;
    }
}

// A wheel edit ends when the wheel has rested for the time-out on the editor's clock, the one the harness moves:
// however long the machine takes in between, the edit is one undo step that ends on the first tick past it.
TEST(EditorHarness, AWheelEditEndsAfterItsRestOnTheHarnessClock) {
    Harness harness(harnessOptions("Pindra3.txt"));
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    QV_ViewControl* display = harnessControl(harness, "LfoWave");
    ASSERT_NE(display, nullptr);
    QV_Linux_ViewMan& host = *harness.host();
    const int stepsBefore = host.getUndoHistory().countSteps();
    const float before = *harness.parameterValue("LFO1:Wave");
    ASSERT_EQ(harness.run("wheel 104 46 0 1\nwheel 104 46 0 1"), "");
    EXPECT_NE(*harness.parameterValue("LFO1:Wave"), before);
    ASSERT_EQ(host.getWheelControl(), display);

    // Short of the time-out the edit goes on, even when the machine itself took longer.
    const double timeout = host.getCurrentWheelTimeout();
    harness.advance(timeout * 0.5);
    harness.tick(1);
    EXPECT_EQ(host.getWheelControl(), display) << "the edit ended before its rest on the editor's clock";
    harness.advance(timeout);
    harness.tick(1);
    EXPECT_EQ(host.getWheelControl(), nullptr) << "the edit goes on past its rest on the editor's clock";
    EXPECT_EQ(host.getUndoHistory().countSteps(), stepsBefore + 1);
    ASSERT_EQ(harness.run("key z ctrl\ntick"), "");
    EXPECT_EQ(*harness.parameterValue("LFO1:Wave"), before) << "one undo takes back the whole wheel edit";
}

// The engine reads its preference and MIDI-assignment files from the harness's temporary root, never from the
// user's own folders.
TEST(EditorHarness, TheEngineReadsItsFilesFromTheTemporaryRoot) {
    Harness harness(harnessOptions("Pindra3.txt"));
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    const std::string& log = harness.log();
    const size_t line = log.find("getMidiAssignPath(): '");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string path = log.substr(line + 22, log.find('\'', line + 22) - line - 22);
    EXPECT_EQ(path.rfind(harness.rootFolder() + "/", 0), 0u) << path << " is outside " << harness.rootFolder();
}

TEST(EditorHarness, AThemeOfTheSkinIsChosenByName) {
    HarnessOptions options;
    options.theme = "Dark";
    Harness harness(options);
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    harness.tick(2);
    EXPECT_NE(harness.log().find("Themes/Dark/Scripts/Pindra3.txt"), std::string::npos) << harness.log();
    // The theme is larger than the main skin: the window takes its whole size, nothing is cut off.
    const EditorHarness::Picture shot = harness.picture();
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 600);

    harness.options().theme = "Neon";
    EXPECT_FALSE(harness.open(error));
    EXPECT_EQ(error, "no theme Neon in the skin");
    EXPECT_FALSE(harness.isOpen());
}

TEST(EditorHarness, SavingTheScriptKeepsTheStartedSkin) {
    HarnessOptions options;
    options.editMode = true;
    Harness harness(options);
    std::string error;
    ASSERT_TRUE(harness.open(error)) << error;
    TempFolder folder;
    harness.host()->setSetupPath(folder.file("Saved.txt"));
    harness.host()->saveScript(false);
    std::ifstream saved(folder.file("Saved.txt"));
    std::stringstream text;
    text << saved.rdbuf();
    for (const char* line : {"CONTROL type='Knob' name='OscVolume'", "module='OSC1' parameter='Vol'",
                             "CONTROL type='Label' name='Title'"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line << "\n" << text.str();
}

}  // namespace
