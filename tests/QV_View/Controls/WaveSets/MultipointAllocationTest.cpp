// Drawing the wave-set editor takes nothing from the heap once the context is set up: every curve goes through
// the editor's fixed buffers.
#include <gtest/gtest.h>

#include <cmath>

#include "support/HeapCounter.h"
#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace WaveSetFixtures {

TEST(MultipointAllocation, DrawingEveryModeRunsWithoutTheHeap) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    for (int i = 0; i < 8; ++i) mp->setColour(editor.colour("c", 0x30507000u + uint32_t(i) * 0x18203000u + 0xFFu), i);
    for (int w = 0; w < 16; ++w)
        for (int i = 0; i < 32; ++i) {
            mp->waveSet.x[w][i] = float(i) / 32.0f;
            mp->waveSet.y[w][i] = 0.8f * std::sin(float(i + w) * 0.4f);
            mp->waveSet.inShape[w][i] = mp->waveSet.outShape[w][i] = 1.0f / 3.0f;
        }
    mp->waveSet.pointCount = 32;
    mp->wavePosition = 4.5f;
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
