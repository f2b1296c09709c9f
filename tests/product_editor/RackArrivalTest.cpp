// A row joining the modulation matrix's rack slides into its place on the view timer's ticks, timed by the
// harness's clock: it is still on its way until the ticks add up to an animation's length, and in its place
// from the first tick after.
#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "product_editor/ModRoutingRig.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

TEST(ProductEditorRackArrival, ANewRowReachesItsPlaceAfterAnAnimationsLengthOfTicksAndNotBefore) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ASSERT_TRUE(ModRouting::showPage(harness, "MOD"));
    ModRouting::settleAnimations(harness);
    QV_ViewControl* rack = controlNamed(harness, "ModMatrixRack");
    QV_ViewControl* joining = controlNamed(harness, "MM2");
    ASSERT_TRUE(rack && joining);
    ASSERT_FALSE(joining->isVisible(true)) << "the default patch already shows the second slot";
    QV::Animation::Manager* animations = harness.host()->getAnimationManager();
    ASSERT_NE(animations, nullptr);

    // A source in the first slot, as its row's menu sets it: the next free slot joins the rack.
    QV_View_Interface* engine = harness.host()->getViewInterface();
    QV_ParameterInfo* source = engine->findParameter("MM1", "Source");
    ASSERT_NE(source, nullptr);
    const float firstSource = 1.0f;
    engine->view_setParameter(source->ParamID, &firstSource);
    // The rack lays out on the tick that sees the change; the row starts sliding then.
    double started = animations->isAnimating(joining) ? harness.now() : -1.0;
    for (int i = 0; i < 4 && started < 0.0; ++i) {
        harness.tick(1);
        if (animations->isAnimating(joining)) started = harness.now();
    }
    ASSERT_GE(started, 0.0) << "the joining row does not slide in";
    ASSERT_TRUE(joining->isVisible(true));

    struct Seen {
        double elapsedMs;
        QV_Rect bounds;
    };
    std::vector<Seen> seen;
    const int ticks = ticksSpanning(harness, double(QV::Animation::kDurationMs)) + 2;
    for (int i = 0; i < ticks; ++i) {
        harness.tick(1);
        seen.push_back({(harness.now() - started) * 1000.0, joining->getBounds()});
    }
    EXPECT_FALSE(animations->isAnimating(joining));
    const QV_Rect place = joining->getBounds();
    const QV_Rect& area = rack->getBounds();
    EXPECT_GE(place.y, area.y);
    EXPECT_LE(place.y + place.h, area.y + area.h);
    bool arrived = false;
    for (const Seen& s : seen) {
        const bool inPlace = s.bounds.x == place.x && s.bounds.y == place.y;
        if (s.elapsedMs < double(QV::Animation::kDurationMs)) {
            EXPECT_FALSE(inPlace) << "in its place already " << s.elapsedMs << " ms after it started";
        } else {
            EXPECT_TRUE(inPlace) << "not in its place " << s.elapsedMs << " ms after it started";
            arrived = true;
        }
    }
    EXPECT_TRUE(arrived);
}

}  // namespace
