// Drawing the wave-set editor takes nothing from the heap once the context is set up: every curve goes through
// the editor's fixed buffers.
#include <gtest/gtest.h>

#include "support/HeapCounter.h"
#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace WaveSetFixtures {

TEST(MultipointAllocation, DrawingEveryModeRunsWithoutTheHeap) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    fillSmoothWaveSet(editor, mp);
    // The test context keeps every text it is given; the title is left out here.
    mp->setColour(nullptr, 4);
    for (int mode : {0, 1, 2}) {
        mp->mode = mode;
        SoftwareContext context;
        paint(*mp, context, 2);  // the context's own buffers grow here
        const long before = gHeapAllocations.load();
        mp->draw(&context);
        mp->getWaveSummary(3, 20);
        EXPECT_EQ(gHeapAllocations.load(), before) << mode;
    }
}

}  // namespace WaveSetFixtures
