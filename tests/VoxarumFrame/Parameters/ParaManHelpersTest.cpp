// The two helper modules that publish parameters for others: the module preset link and the container.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"
#include "VoxarumFrame/Circuits/ParameterContainerModule.h"
#include "VoxarumFrame/PresetFiles/QV_ModulePresetLink.h"

namespace ParaManHelpersTests {

namespace {

// Checks two modules that publish parameters on behalf of others. The preset link builds one text
// parameter per linked module and owns the text storage, while the container publishes records it
// is given and passes value access and change notices to an owner object. Pointer comparisons show
// where values live, and the edge cases are an index equal to the count, an empty link list and a
// container with no owner.
TEST(ModulePresetLink, OneTextParameterPerLinkedModule) {
    FakeCoreHost host;
    RecordModule oscillator(&host, "OSC1: Oscillator 1");
    RecordModule envelope(&host, "MSEG1: MSEG 1");
    QV_ModulePresetLink link(&host, "MPreset: Module Presets", {&oscillator, &envelope});
    EXPECT_EQ(link.numParameters, 2);
    EXPECT_TRUE(link.flags & 16u);
    EXPECT_TRUE(link.flags & QV_ModuleFlag::k_alwaysActive);
    const struct {
        int32_t index;
        const char* shortName;
        const char* longName;
    } cases[] = {{0, "OSC1", "Oscillator 1"}, {1, "MSEG1", "MSEG 1"}};
    // The linked module's name is split at the colon: "OSC1: Oscillator 1" gives the short name
    // OSC1 and the long name Oscillator 1.
    for (const auto& c : cases) {
        const QV_ParameterInfo* record = link.getParameterInfo(c.index);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->shortName, c.shortName);
        EXPECT_STREQ(record->longName, c.longName);
        EXPECT_EQ(record->style, QV_ParamStyle::k_text);
        EXPECT_EQ(record->maxValue, 32.0f);
        EXPECT_EQ(record->flags, QV_ParamFlag::k_rawBytes);
    }
    // Two parameters use the indices 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(link.getParameterInfo(2), nullptr);
    EXPECT_EQ(link.getParameterPointer(2), nullptr);
    auto* second = static_cast<char*>(link.getParameterPointer(1));
    ASSERT_NE(second, nullptr);
    // Parameters must not share a buffer, or setting one module's preset name would overwrite the
    // other's.
    EXPECT_NE(second, link.getParameterPointer(0));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(second[i], 0);
    const QV_ValueName* list = nullptr;
    EXPECT_EQ(link.getValueStringList(0, &list), 0);

    QV_ModulePresetLink empty(&host, "MPreset: Module Presets", {});
    EXPECT_EQ(empty.numParameters, 0);
    EXPECT_EQ(empty.getParameterInfo(0), nullptr);
}

// Hands out addresses in its own arrays, so the test can tell by pointer identity that the
// container delegates, and logs the index of each change notice. Indices must stay within 0 to 2.
struct RecordingOwner : ParameterContainerOwner {
    void* getParameterPointer(ParameterContainerModule*, int32_t index) override { return &values[index]; }
    void* getParameterData(ParameterContainerModule*, int32_t index) override { return &data[index]; }
    void parameterChanged(ParameterContainerModule*, int32_t* index, float* value, float*) override {
        changed.push_back(*index);
    }
    float values[3] = {};
    int32_t data[3] = {};
    std::vector<int32_t> changed;
};

TEST(ParameterContainer, DelegatesValuesToItsOwner) {
    FakeCoreHost host;
    QV_ParameterInfo records[3] = {floatRecord("A", "Alpha"), floatRecord("B", "Beta"), intRecord("C", "Gamma")};
    RecordingOwner owner;
    ParameterContainerModule container(&host, "O1Geo1: Geometry", &owner, records, 3);
    EXPECT_EQ(container.numParameters, 3);
    EXPECT_TRUE(container.flags & QV_ModuleFlag::k_linksKeptByParent);
    EXPECT_TRUE(container.flags & QV_ModuleFlag::k_alwaysActive);
    // Same address, not just equal content: the container uses the caller's array, which therefore
    // has to outlive it.
    EXPECT_EQ(container.getParameterInfo(2), &records[2]);
    EXPECT_EQ(container.getParameterInfo(3), nullptr);
    EXPECT_EQ(container.getParameterPointer(1), &owner.values[1]);
    EXPECT_EQ(container.getParameterData(2), &owner.data[2]);
    container.parameterChanged(2);
    EXPECT_EQ(owner.changed, std::vector<int32_t>{2});

    static const QV_ValueName kShapes[2] = {"Sine", "Saw"};
    // The texts are attached to parameters 0 and 2. Parameter 1 has none, so its query returns 0
    // and also clears the list pointer left from the query before.
    container.setValueStrings(kShapes, 2, {0, 2});
    const QV_ValueName* list = nullptr;
    EXPECT_EQ(container.getValueStringList(2, &list), 2);
    EXPECT_STREQ(list[1], "Saw");
    EXPECT_EQ(container.getValueStringList(1, &list), 0);
    EXPECT_EQ(list, nullptr);

    // The menu name is written into the caller's records, so it shows there directly. Record 2 is
    // not listed and keeps its flag clear.
    container.setMenuNames("Shape", {0, 1});
    EXPECT_STREQ(records[1].menuName, "Shape");
    EXPECT_TRUE(records[0].flags2 & QV_ParamFlag2::k_hasMenuName);
    EXPECT_FALSE(records[2].flags2 & QV_ParamFlag2::k_hasMenuName);

    ParameterContainerModule orphan(&host, "Orph: Orphan", nullptr, records, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(orphan.getParameterPointer(i), nullptr);
        EXPECT_EQ(orphan.getParameterData(i), nullptr);
    }
    // Without an owner the notice has nowhere to go and must simply return.
    orphan.parameterChanged(0);
}

}  // namespace

}  // namespace ParaManHelpersTests
