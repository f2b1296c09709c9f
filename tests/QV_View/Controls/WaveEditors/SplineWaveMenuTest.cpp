// The wave editor's context menu through the Linux editor's popup, answered by the headless menu chooser.
#include <gtest/gtest.h>

#include "Platform/AppKit/PopupMenu.h"
#include "tests/QV_View/Controls/WaveEditors/WaveEditorFixtures.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"

namespace WaveEditorFixtures {

namespace SplineWaveMenuTests {
namespace {

TEST(SplineWaveMenu, RightPressDeletesTheSelectionThroughTheEditorsMenu) {
    LinuxEditorRig::Rig rig;
    auto* wave = new QV_SplineWaveEditor(rig.host, {0, 0, 420, 140});
    rig.host->addControlToTree(wave, nullptr);
    for (int p : {1, 3}) selectPoint(wave->curves, p);
    Platform::AppKit::headlessMenuChooser().clear();
    Platform::AppKit::queueMenuAnswer("delete selected");
    EXPECT_TRUE(wave->mouseDown({200, 60}, 2));
    EXPECT_EQ(spans(wave->curves), (std::vector<Span>{{0, 2}, {2, 4}}));

    // Nothing selected: the menu has nothing to choose and the curve stays.
    Platform::AppKit::queueMenuAnswer("delete selected");
    EXPECT_TRUE(wave->mouseDown({200, 60}, 2));
    EXPECT_EQ(spans(wave->curves), (std::vector<Span>{{0, 2}, {2, 4}}));
    Platform::AppKit::headlessMenuChooser().clear();
}

}  // namespace

}  // namespace SplineWaveMenuTests

}  // namespace WaveEditorFixtures
