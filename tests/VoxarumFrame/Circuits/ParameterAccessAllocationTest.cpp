// Host automation reaches setParameterValue on the audio thread: it must not touch the heap.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Parameters/EngineParameterAccess.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "support/HeapCounter.h"

TEST(ParameterAccessAllocation, SetParameterValueUsesNoHeap) {
    QV_InstanceRecs::releaseAll();
    {
        EngineParamAudioMan man;
        man.engage();
        QV_ParameterInfo* record = man.findParameter("Osc", "P3");
        ASSERT_NE(record, nullptr);
        const int32_t id = record->ParamID;

        // Counted after engaging and looking up the parameter, so only the two setters in the loop
        // can raise it.
        const long before = gHeapAllocations.load();
        for (int i = 0; i < 200; ++i) {
            man.setParameterValue(id, false, float(i % 10));
            man.setParameterValueNormalized(id, false, float(i % 7) / 7.0f);
        }
        EXPECT_EQ(gHeapAllocations.load(), before);
        // The normalized write comes last in each pass. In the final one 199 % 7 is 3, so on the
        // range of 0 to 10 the value is 30/7, about 4.29.
        EXPECT_FLOAT_EQ(man.getParameterValue(id, false), 10.0f * float(199 % 7) / 7.0f);
    }
    QV_InstanceRecs::releaseAll();
}
