/*
 * Runs a scrollbar through its pointer, wheel, fade and resize calls and checks that the heap
 * counter stands still, for the visibility values 0, 1 and 2. Building the bar and giving it
 * bounds and a length come before the first reading, so they may allocate. Drawing is measured
 * separately, on the second of two equal pictures.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "support/HeapCounter.h"

TEST(ScrollbarAllocation, EveryOperationRunsWithoutTheHeap) {
    QV_Colour background(nullptr, "Scroll Background", 0x202830FFu);
    QV_Colour handle(nullptr, "Scroll Handle", 0xE0A040FFu);
    SoftwareContext context;
    context.setScale(2.0f, 32.0f, 800.0f);
    context.setSize(32, 800);
    for (int visibility : {0, 1, 2}) {
        QV_Scrollbar bar(QV_Scrollbar::kVertical, visibility, 0, QV_Scrollbar::kRounded);
        bar.setBounds({0, 0, 200, 400}, {0, 0, 16, 400}, 5.0f);
        bar.setContentLength(4000);

        long before = gHeapAllocations.load();
        bool hit = false;
        bar.setPosition(1234);
        bar.mouseDown({8, 390}, hit);
        // The press at 390 can page the bar and so move the handle, which is why its place is
        // asked for again here. This press has to land on it for hit to end up true.
        bar.mouseDown({8, bar.getHandle().y + 1}, hit);
        bar.mouseDrag({8, 200});
        bar.mouseUp({8, 210});
        bar.mouseWheel(0, -3, false, false);
        bar.updateFade();
        bar.setContentLength(3000);
        bar.setStep(7.0f);
        EXPECT_EQ(gHeapAllocations.load(), before) << visibility;
        EXPECT_TRUE(hit);

        // The context's own buffers grow on its first fills; the same picture again takes nothing.
        bar.draw(context, &background, &background, &handle);
        fillRoundedBar(context, &handle, {0, 0, 16, 400}, true, false);
        before = gHeapAllocations.load();
        bar.draw(context, &background, &background, &handle);
        fillRoundedBar(context, &handle, {0, 0, 16, 400}, true, false);
        EXPECT_EQ(gHeapAllocations.load(), before) << visibility;
    }
}
