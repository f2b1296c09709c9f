// Layer memory: the product's configuration of five memories and the guarded value addresses.
#include <gtest/gtest.h>

#include "ObjectLibrary/Modulators/QV_LayerMemory.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "support/LogCapture.h"

namespace {

// Follows a five-slot layer memory from construction through configuration to the lookup of value
// addresses. Slots count from 1 in setCharacteristics, but from 0 in getParameterInfo and
// getParameterPointer. Before declareParameters has run, a lookup still returns its address but
// logs this text; afterwards the text must not appear.
constexpr const char* kUnconfigured =
    "QV_LayerMemory::getParameterPointer: please call setCharacteristics! See note in this method";

TEST(LayerMemory, ConstructsWideUnconfiguredRecords) {
    QV_LayerMemory<5> memory(nullptr, "LayMem: Layer Memory");
    // Five float values of 4 bytes each.
    EXPECT_EQ(memory.getParameterSize(), 20);
    EXPECT_EQ(memory.getStateSize(), 0);
    QV_ParameterInfo* first = memory.getParameterInfo(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->shortName, "LayMem1");
    EXPECT_STREQ(first->longName, "Layer Memory 1");
    EXPECT_EQ(first->minValue, -1.0f);
    EXPECT_EQ(first->maxValue, 100.0f);
    EXPECT_EQ(first->defaultValue, -1.0f);
    EXPECT_EQ(first->flags, 0x21008000u);
    EXPECT_EQ(first->flags2, 0x800u);
    EXPECT_STREQ(memory.getParameterInfo(4)->shortName, "LayMem5");
    EXPECT_EQ(memory.getParameterInfo(5), nullptr);
    const QV_ValueName* list = nullptr;
    EXPECT_EQ(memory.getValueStringList(0, &list), 0);
}

TEST(LayerMemory, ConfigurationSetsNameRangeAndClampedDefault) {
    QV_LayerMemory<5> memory(nullptr, "LayMem: Layer Memory");
    memory.setCharacteristics(1, "LayerMem 1", 0.0f, 7.0f);
    QV_ParameterInfo* first = memory.getParameterInfo(0);
    EXPECT_STREQ(first->longName, "LayerMem 1");
    EXPECT_EQ(first->minValue, 0.0f);
    EXPECT_EQ(first->maxValue, 7.0f);
    // The constructed default of -1 lies below the new minimum, so it is raised to 0.
    EXPECT_EQ(first->defaultValue, 0.0f);

    const std::string overlong(80, 'x');
    // A name that is too long is cut, not refused: 80 characters go in and 58 come back.
    memory.setCharacteristics(2, overlong.c_str(), 0.0f, 7.0f);
    EXPECT_EQ(std::string(memory.getParameterInfo(1)->longName), std::string(58, 'x'));

    memory.declareParameters();
    EXPECT_EQ(memory.numParameters, 5);
    EXPECT_TRUE(memory.isConfigured());
}

TEST(LayerMemory, ValueAddressesAreGuarded) {
    QV_LayerMemory<5> memory(nullptr, "LayMem: Layer Memory");
    float block[5] = {};
    memory.parameterRegion = reinterpret_cast<uint8_t*>(block);
    {
        LogCapture log;
        EXPECT_EQ(memory.getParameterPointer(4), &block[4]);
        EXPECT_TRUE(log.contains(kUnconfigured));
    }
    memory.declareParameters();
    // One past the last slot and one before the first: both give null and log the bounds message.
    for (int32_t index : {5, -1}) {
        LogCapture log;
        EXPECT_EQ(memory.getParameterPointer(index), nullptr);
        EXPECT_TRUE(log.contains("QV_LayerMemory::getParameterPointer index out of bounds " +
                                 std::to_string(index) + "!!"));
        EXPECT_FALSE(log.contains(kUnconfigured));
    }
    // A fresh capture, so the empty text proves that a valid lookup after declareParameters logs
    // nothing.
    LogCapture log;
    EXPECT_EQ(memory.getParameterPointer(0), &block[0]);
    EXPECT_EQ(log.text(), "");
    // The block is declared after the memory and so goes out of scope first; clearing the pointer
    // leaves the memory's destructor no dangling address.
    memory.parameterRegion = nullptr;
}

}  // namespace
