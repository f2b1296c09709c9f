// A freehand drag across all 128 steps, with the values sent and the hint shown, allocates nothing per event.
#include <gtest/gtest.h>

#include "support/HeapCounter.h"
#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

namespace StepFixtures {

TEST(StepAllocation, FreehandDragEventsAllocateNothing) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(512, 100);
    editor.engine.quiet = true;
    editor.host.invalidated.reserve(4096);
    c->numSteps = 128;
    c->gridSnap = 2;
    c->stepMode = 0;
    QV_View_GenericStep::drawMode = QV_View_GenericStep::kFreehand;
    c->mouseDown({6, 20}, 0);
    c->mouseDrag({515, 80}, 0);
    const long before = gHeapAllocations.load();
    for (int k = 0; k < 20; ++k) c->mouseDrag({k % 2 ? 515.0f : 6.0f, 20.0f + float(k) * 3.0f}, 0);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    c->mouseUp({6, 20}, 0);
    EXPECT_EQ(c->stepValues[0], 0.75f);  // 0.7 under the pointer, on the nearest level
}

}  // namespace StepFixtures
