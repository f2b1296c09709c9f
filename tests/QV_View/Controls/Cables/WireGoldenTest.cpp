// Golden images of cables at scale 1 and 2 with a fixed colour seed: the five weights in columns under the four
// transparencies in rows; an editor scene with a chained cable and a natural-weight cable rendered by the paint
// worker; and cables being dragged out of outputs.
#include <gtest/gtest.h>

#include "QV_View/Controls/Cables/QV_WireGeometry.h"
#include "QV_View/Controls/Cables/QV_WirePaint.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Cables/WireFixtures.h"

namespace WireFixtures {

namespace WireGoldenTests {

namespace {

// Sizes are given in points. The bitmap gets width and height times the scale, so 300 x 240
// becomes 600 x 480 at scale 2, while the background is filled in points because the context
// applies the scale itself.
void prepare(SoftwareContext& context, int scale, float width, float height) {
    context.setScale(float(scale), width * float(scale), height * float(scale));
    context.setSize(int(width) * scale, int(height) * scale);
    context.setColour(0x20242CFFu);
    context.fillRect({0, 0, width, height});
}

}  // namespace

TEST(WireGolden, WeightsAndTransparencies) {
    SharedScope scope;
    QV_Colour colour(nullptr, "cable", 0xE53935FFu);
    for (int scale : {1, 2}) {
        SoftwareContext context;
        prepare(context, scale, 300, 240);
        for (int transparency = 0; transparency < 4; ++transparency)
            for (int weight = 0; weight < 5; ++weight) {
                // The painter reads the shared style, so both values must be set before each cable
                // is painted.
                QV_WireStyle::current().weight = weight;
                QV_WireStyle::current().transparency = transparency;
                // Cells are 58 points apart. The last cable runs from (247, 184) to (287, 194),
                // which leaves 46 points below its lower end for the sag.
                const float x = 15.0f + float(weight) * 58.0f, y = 10.0f + float(transparency) * 58.0f;
                vecT<float> points[QV_WireGeometry::kMaxPoints];
                int count = 0;
                QV_WireGeometry::buildWirePath(points, {x, y}, {x + 40.0f, y + 10.0f}, &count);
                QV_WirePaint::paintWireInStyle({0, 0, 300, 240}, &context, points, count, &colour);
            }
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "cables-styles", scale)) << scale;
    }
}

TEST(WireGolden, ChainedAndWorkerRenderedCables) {
    for (int scale : {1, 2}) {
        SharedScope scope;
        // Set before any cable exists, so that jobs wait for drainForTests and the image is
        // finished at a known moment.
        QV_WirePaintWorker::setManualForTests(true);
        WireEditor editor;
        editor.host.setGUIScale(float(scale));
        QV_View_WireOut* lfo1 = editor.output("LFO1", 10, 10);
        QV_View_WireOut* lfo2 = editor.output("LFO2", 200, 10);
        editor.input(kSlot4, 270, 170, true);
        QV_View_WireIn* a = editor.input(kSlot1, 60, 120);
        QV_View_WireIn* b = editor.input(kSlot2, 140, 160);
        QV_View_WireIn* natural = editor.input(kSlot3, 240, 110);
        editor.initialize();
        // The values index kSources: 1 connects the first input to LFO1 and 2 connects the third
        // to LFO2.
        editor.engineSets(kSlot1, 1);
        editor.engineSets(kSlot3, 2);
        // Pressed inside B's jack and released inside A's, whose square starts at (60, 120).
        b->mouseDown({150, 170}, 0);
        b->mouseUp({70, 130}, 0);  // chained from A's jack
        // The weight is shared by all cables, so the order counts: natural must be current while
        // its image is requested, rendered and drawn, and slim is set only afterwards for the two
        // chained cables.
        QV_WireStyle::current().weight = QV_WireStyle::kNatural;
        natural->requestCacheUpdate();
        QV_WirePaintWorker::drainForTests();

        SoftwareContext context;
        prepare(context, scale, 300, 200);
        for (QV_ViewControl* jack : {static_cast<QV_ViewControl*>(lfo1), static_cast<QV_ViewControl*>(lfo2)})
            jack->draw(&context);
        natural->drawAsOverlay(&context);
        EXPECT_TRUE(natural->cachedImage().isPainted()) << "the worker's image, not the unshaded outline";
        QV_WireStyle::current().weight = QV_WireStyle::kSlim;
        a->drawAsOverlay(&context);
        b->drawAsOverlay(&context);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "cables-editor", scale)) << scale;
        QV_WirePaintWorker::setManualForTests(false);
    }
}

// A cable on its way from an output, in the slim weight and in the move-all line.
TEST(WireGolden, DraggedCables) {
    for (int scale : {1, 2}) {
        SharedScope scope;
        WireEditor editor;
        editor.host.setGUIScale(float(scale));
        QV_View_WireOut* lfo1 = editor.output("LFO1", 10, 10);
        QV_View_WireOut* lfo2 = editor.output("LFO2", 200, 10);
        SoftwareContext context;
        prepare(context, scale, 300, 200);
        // The jacks are painted first, so the dragged cables lie over them.
        lfo1->draw(&context);
        lfo2->draw(&context);
        lfo1->mouseDown({20, 20}, 0);
        lfo1->mouseDrag({120, 150}, 0);
        lfo1->drawAsOverlay(&context);
        lfo2->setWireColour(editor.host.findColour("WireC3"));
        // The 2 given at the press sets this drag apart from the one above; both drags then pass
        // 0, so the mode has to be kept from mouseDown.
        lfo2->mouseDown({210, 20}, 2);
        lfo2->mouseDrag({260, 170}, 0);
        lfo2->drawAsOverlay(&context);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "cables-dragged", scale)) << scale;
        // Released only after the comparison, since the overlays show a drag in progress. This
        // editor has no inputs, so the drags end without connecting anything.
        lfo1->mouseUp({500, 500}, 0);
        lfo2->mouseUp({500, 500}, 0);
    }
}

}  // namespace WireGoldenTests

}  // namespace WireFixtures
