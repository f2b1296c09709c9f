// Value texts are asked for on every displayed value and host text request: they must not touch the heap.
#include <gtest/gtest.h>

#include "support/HeapCounter.h"

#include "tests/VoxarumFrame/ValueTexts/ParameterProviderFake.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"


TEST(ValueTextAllocation, ValueToStringUsesNoHeap) {
    ParameterProviderFake provider;
    int module = provider.addModule("Delay");
    int time = provider.addParameter(QV_ParameterInfo::make("Time", "Delay Time", 1, 6, 0, 2000, 250), module);
    // A value of this parameter is itself the id of another parameter, which is why the check
    // further down passes the id of the time parameter.
    QV_ParameterInfo target = QV_ParameterInfo::make("Tgt", "Target", QV_ParamStyle::k_target, 0, -1, 10, -1);
    std::vector<QV_ParameterInfo> records;
    // Makes 12 * 2 = 24 records before counting starts, because the growing vector uses the heap
    // itself.
    for (int kind = 0; kind <= 11; ++kind)
        for (int style : {0, 1}) records.push_back(QV_ParameterInfo::make("P", "P", style, kind, 0, 100, 0));

    // Proves first that the counter works. The operators are called directly because a compiler
    // may remove an unused new expression together with its delete.
    long before = gHeapAllocations.load();
    ::operator delete(::operator new(64));
    ASSERT_EQ(gHeapAllocations.load() - before, 1) << "the counter does not see allocations";

    // Read again to leave out the trial allocation.
    before = gHeapAllocations.load();
    int nonEmpty = 0;
    for (const QV_ParameterInfo& record : records) {
        for (int flags : {0, kQV_ValueText_Fine, kQV_ValueText_BaseUnit, kQV_ValueText_Plain}) {
            for (QV_ValueVariant value : {QV_ValueVariant::fromInt(1500), QV_ValueVariant::fromFloat(62.5f)}) {
                QV_ValueString text = QV_ValueToString::valueToString(&provider, &record, value, flags);
                nonEmpty += text.valueText[0] != 0;
            }
        }
    }
    nonEmpty += QV_ValueToString::valueToString(&provider, &target, QV_ValueVariant::fromInt(time), 0).valueText[0] != 0;
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    // 24 records, 4 flags and 2 values give 192 texts, and the target adds one. Without this
    // check, empty results could pass as free of allocations.
    EXPECT_EQ(nonEmpty, static_cast<int>(records.size()) * 8 + 1);
}
