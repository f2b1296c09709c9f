// The preset list's Command gestures made with a PC mouse in the viewer's X11 window over a real library: Ctrl-click
// adds a row to the selection and takes it out again, and a drag begun with Shift and Ctrl held takes the selected
// presets out as one archive, where a plain drag takes them out as files.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "Platform/AppKit/NativeWindow.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"
#include "support/XvfbDisplay.h"

// Brings Xlib, whose macros would rename the project's own names: it comes last.
#include "product_editor/X11Pointer.h"

namespace PresetListGesturesX11Tests {

namespace {

using namespace ProductEditor;

TEST(ProductPresetListGesturesUnderX11, CtrlClickTogglesRowsAndShiftCtrlDragTakesAnArchive) {
    VOXARUM_START_XVFB(xvfb);
    EditorHarness::HarnessOptions options = productOptions();
    options.x11 = true;
    OpenedEditor opened = openProductEditor(options);
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    TestPresetLibrary library({"Bass Drive", "Glass Pad", "Pluck Lead"});
    ASSERT_TRUE(library.attach(harness));
    ASSERT_NE(harness.window(), nullptr);
    Display* display = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(display, nullptr);
    X11Pointer pointer{display, Window(harness.window()->handle())};
    const auto pump = [&harness] {
        harness.pumpWindow();
        harness.tick();
    };
    // The test's events carry no time: a click in the same place as the last one would be its double click, so
    // clicks on a row the last click hit go to another place of it.
    const auto click = [&](vecT<float> at, unsigned int state) {
        const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
        pointer.moveTo(x, y);
        pump();
        pointer.press(x, y, state);
        pump();
        pointer.release(x, y, state);
        pump();
        harness.tick(30);
    };

    auto* browse = controlNamed(harness, "BrowseButton");
    ASSERT_NE(browse, nullptr);
    const QV_Rect b = browse->getBounds();
    click({b.x + b.w / 2, b.y + b.h / 2}, 0);
    auto* selector = dynamic_cast<QV_View_PresetSelector*>(controlNamed(harness, "_PresetSelectorView"));
    ASSERT_TRUE(selector && selector->isVisible(true));
    const std::optional<vecT<float>> bass = pointOfPreset(*selector, "Bass Drive");
    const std::optional<vecT<float>> glass = pointOfPreset(*selector, "Glass Pad");
    ASSERT_TRUE(bass && glass);
    ModulePresetList& list = *library.list;
    const auto selected = [&](const char* name) {
        return list.isSelected(list.findItemByPath(library.file(name).string()));
    };

    click(*bass, 0);
    ASSERT_TRUE(selected("Bass Drive")) << "a plain click loads and selects the row";
    click(*glass, ControlMask);
    EXPECT_TRUE(selected("Glass Pad")) << "Ctrl-click did not add the row";
    EXPECT_TRUE(selected("Bass Drive")) << "Ctrl-click took the other row out";
    click(*bass, ControlMask);
    EXPECT_FALSE(selected("Bass Drive")) << "Ctrl-click did not take the row out";
    click({bass->x + 8, bass->y}, ControlMask);
    ASSERT_EQ(list.getSelectedItems().size(), 2u);

    const auto dragOut = [&](unsigned int state, float dx) {
        const int x = int(std::lround(glass->x + dx)), y = int(std::lround(glass->y));
        pointer.moveTo(x, y);
        pump();
        pointer.press(x, y, state);
        pump();
        QV_Clipboard::Clipboard clipboard;
        selector->writeItems(&clipboard);
        pointer.release(x, y, state);
        pump();
        harness.tick(30);
        return clipboard;
    };
    const QV_Clipboard::Clipboard archive = dragOut(ShiftMask | ControlMask, 0);
    ASSERT_EQ(archive.getItems().size(), 1u);
    EXPECT_EQ(archive.getItems()[0].getDropName(), std::optional<std::string>("Presets.zip"));
    EXPECT_EQ(list.getSelectedItems().size(), 2u) << "the press of the drag changed the selection";
    const QV_Clipboard::Clipboard files = dragOut(0, 8);
    EXPECT_EQ(files.getItems().size(), 2u) << "a plain drag takes each preset out as its file";
    XCloseDisplay(display);
}

}  // namespace

}  // namespace PresetListGesturesX11Tests
