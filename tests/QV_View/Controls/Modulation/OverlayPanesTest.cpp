#include <gtest/gtest.h>

#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "tests/QV_View/Controls/Host/FakeControlHost.h"
#include "tests/QV_View/Input/ControlDoubles.h"

namespace OverlayPanesTests {

namespace {
// The panes under a root on a control host, which leaves the tree to its owner.
struct OverlayPaneEditor : ControlFixtures::BasicEditor<FakeControlHost> {
    ~OverlayPaneEditor() { delete root; }
    QV_ViewControl* pane(const char* name) {
        QV_ViewControl* p = add({0, 0, 50, 50});
        p->setName(name);
        p->setVisible(true, QV_ViewControl::kAllLayers, false);
        return p;
    }
};
}  // namespace

TEST(OverlayPanes, SuspendHidesOnceAndReleaseShowsWhatItHid) {
    OverlayPaneEditor e;
    QV_ViewControl* browser = e.pane("PresetBrowserOVL");
    QV_ViewControl* tags = e.pane("TagPane");
    QV_ViewControl* link = e.pane("GeneralLinkOVL");
    uint8_t state[3] = {};
    suspendOverlayPanes(state, true, &e.host);
    suspendOverlayPanes(state, true, &e.host);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(tags->isVisible());
    EXPECT_FALSE(link->isVisible());
    EXPECT_EQ(state[0] + state[1] + state[2], 3);

    // The user shows the tag pane meanwhile: the release leaves it, and its byte stays set.
    tags->setVisible(true, QV_ViewControl::kAllLayers, false);
    suspendOverlayPanes(state, false, &e.host);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(tags->isVisible());
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(state[1], 0);
    EXPECT_EQ(state[2], 1);

    // A pane hidden by someone else is not shown by a release.
    browser->setVisible(false, QV_ViewControl::kAllLayers, false);
    suspendOverlayPanes(state, false, &e.host);
    EXPECT_FALSE(browser->isVisible());
}

TEST(OverlayPanes, ScriptWithoutThePanesIsLeftAlone) {
    OverlayPaneEditor e;
    QV_ViewControl* other = e.pane("Main");
    uint8_t state[3] = {};
    suspendOverlayPanes(state, true, &e.host);
    suspendOverlayPanes(state, false, &e.host);
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(state[0] + state[1] + state[2], 0);
    suspendOverlayPanes(state, true, nullptr);
}

}  // namespace OverlayPanesTests
