// The table build: published order, modulation sources and selectors, look-ups by name, build reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"
#include "VoxarumFrame/PatchState/QV_CustomParams.h"
#include "VoxarumFrame/AudioMan/QV_IAudioManQueries.h"

namespace ParaManTableTests {

namespace {

// Engages small engines made of record modules and checks the table that the core builds from
// them. The build gives every parameter an internal id, sorts the automatable ones into a
// published order, numbers the modulation sources from 1 and fits the selectors' ranges and
// defaults to those sources. Settings that the build depends on, such as ordering bases, source
// codes, preferences and the configure hook, are therefore set before engage. Afterwards the tests
// use the table through name look-ups, value texts, usage counts and custom published maps.
constexpr uint32_t kAutomatable = QV_ParamFlag::k_automatable;
constexpr uint32_t kSelector = QV_ParamFlag::k_modSource;

// Each word carries 23 usage bits, the mantissa of a float. Source 1 is bit 0 of the first word,
// 23 is bit 22, and 24 starts the second word at bit 0. Source 0 means none and must not be
// passed, as the shift would be negative.
bool usageBit(QV_ProcessBlock* pb, int32_t source) {
    return source <= 23 ? (pb->usageWords[0] >> (source - 1) & 1u) : (pb->usageWords[1] >> (source - 24) & 1u);
}

TEST(ParaManTable, PublishedOrderIsStableByOrderingNumber) {
    CoreEngine engine;
    RecordModule* m = engine.addModule(
        "Pub: Published", std::vector<QV_ParameterInfo>{
                              floatRecord("A", "A", 0, 1, 0, kAutomatable).withOrder(5),
                              floatRecord("B", "B", 0, 1, 0, kAutomatable).withOrder(0),
                              floatRecord("C", "C", 0, 1, 0, kAutomatable).withOrder(5),
                              floatRecord("D", "D", 0, 1, 0, kAutomatable).withOrder(3),
                              floatRecord("E", "E", 0, 1, 0, 0).withOrder(1),
                          });
    engine.engage();
    // Sorted by order number: B (0), D (3), then A and C (both 5), where the tie keeps the
    // declaration order. E has order 1 but is not automatable, so it gets -1 and takes no place.
    const int32_t expected[] = {2, 0, 3, 1, -1};
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine.recordOf(engine.idOf("Pub", names[i])).publishedIndex, expected[i]);
    EXPECT_EQ(engine.core->getPublishedCount(), 4);
    // The map goes the other way, from published position to internal id.
    EXPECT_EQ(engine.core->getPublishedMap()[0], engine.idOf("Pub", "B"));
    EXPECT_EQ(engine.core->getPublishedMap()[3], engine.idOf("Pub", "C"));
    EXPECT_EQ(m->getParameterOffset(), engine.idOf("Pub", "A"));
}

TEST(ParaManTable, OrderingBasesLiftSmallOrders) {
    struct Case {
        int32_t base;
        int32_t order;
        int32_t expected;
    };
    // A base of 100 replaces 0 and even 500, but leaves 1200 alone; a base of 2000 replaces 1200
    // as well. Negative orders and a base of zero leave the order as declared.
    const Case cases[] = {{100, 0, 100},   {100, 500, 100},   {100, 1200, 1200}, {2000, 500, 2000},
                          {2000, 1200, 2000}, {100, -5, -5},  {0, 500, 500}};
    for (const Case& c : cases) {
        CoreEngine engine;
        RecordModule* m = engine.addModule(
            "Ord: Ordered",
            std::vector<QV_ParameterInfo>{floatRecord("P", "P", 0, 1, 0, kAutomatable).withOrder(c.order)});
        // The build reads the base, so it has to be set before engage.
        m->orderingBase = c.base;
        engine.engage();
        EXPECT_EQ(engine.recordOf(engine.idOf("Ord", "P")).order, c.expected) << c.base << " " << c.order;
    }
}

TEST(ParaManTable, SelectorsTakeTheirRangeAndDefaultsFromTheSources) {
    CoreEngine engine;
    RecordModule* sources = engine.addModule("Src: Sources", std::vector<QV_ParameterInfo>{}, 4);
    // In 0xE0002 the kind 14 sits above the low 16 bits and the list number 2 at the bottom. The
    // four codes belong to sources 1 to 4 in this order.
    sources->sourceCodes = {0xA0000, 0xE0002, 0x450000, 0xE0002};  // kind 10; kind 14 in L2; compact kind 5
    RecordModule* user = engine.addModule(
        "User: User", std::vector<QV_ParameterInfo>{
                          intRecord("Any", "Any", 0, 0, 0, kSelector),
                          intRecord("L2", "L2", 0, 0, 0, kSelector | 0xE0000),
                          intRecord("Cmp", "Cmp", 0, 0, 0, kSelector | QV_ParamFlag::k_compactSourceList),
                          intRecord("Kind5", "Kind5", 0, 0, 0, kSelector | 0x50000),
                          intRecord("Wide", "Wide", 0, 0, 0, kSelector),
                          intRecord("List", "List", 0, 1, 0),
                      });
    user->valueNames.resize(2);
    strcpy(user->valueNames[0].data(), "Off");
    strcpy(user->valueNames[1].data(), "On");
    // A selector ranged beyond the source table is answered by its module, like any list parameter.
    engine.coreHost.configure = [&] { engine.recordOf(engine.idOf("User", "Wide")).maxValue = 40; };
    engine.engage();
    const QV_ValueName* names = nullptr;
    EXPECT_EQ(engine.core->getValueStringListOfParameter(engine.idOf("User", "List"), &names), 2);
    EXPECT_STREQ(names[1], "On");
    EXPECT_EQ(engine.core->getValueStringListOfParameter(engine.idOf("User", "Wide"), &names), 2);
    // "none" plus four sources. Outputs are named from 0, so source 4 is shown as "Sources 3".
    EXPECT_EQ(engine.core->getValueStringListOfParameter(engine.idOf("User", "Any"), &names), 5);
    EXPECT_STREQ(names[4], "Sources 3");
    const QV_ParameterInfo& any = engine.recordOf(engine.idOf("User", "Any"));
    EXPECT_EQ(any.maxValue, 4.0f);  // g - 1: sources 1 to 4
    const QV_ParameterInfo& fromL2 = engine.recordOf(engine.idOf("User", "L2"));
    EXPECT_EQ(fromL2.hasAllowedValues, 1);
    // Sources 2 and 4 are the ones of kind 14 in list 2. The default of 0 is not among them, so it
    // moves to the first allowed source, 2.
    EXPECT_EQ(fromL2.allowedValues[0], (1u << 2) | (1u << 4));
    EXPECT_EQ(fromL2.defaultValue, 2.0f);
    EXPECT_EQ(user->intAt(1), 2);  // the default reached the module
    const QV_ParameterInfo& compact = engine.recordOf(engine.idOf("User", "Cmp"));
    // A compact selector counts within the compact sources, not the full table. There is one,
    // source 3, so the range ends at 0.
    EXPECT_EQ(compact.maxValue, 0.0f);
    EXPECT_EQ(engine.pb->vcaSourceCount, 1);
    EXPECT_EQ(engine.pb->vcaSources[0], 3);
    ASSERT_EQ(engine.pb->vcaSelectorCount, 1);
    // The process block points straight at the module's own cell for parameter 2, so the module
    // must outlive that use.
    EXPECT_EQ(engine.pb->vcaSelectors[0], &user->cells[2]);
    // Source 3 is the one of kind 5; its compact mark does not stop an ordinary selector from
    // matching it.
    EXPECT_EQ(engine.recordOf(engine.idOf("User", "Kind5")).defaultValue, 3.0f);
    EXPECT_EQ(engine.pb->bipolarMasks[0], 0u);
    EXPECT_STREQ(engine.core->getModulationSourceName(0)->name, "none");
    EXPECT_STREQ(engine.core->getModulationSourceName(2)->name, "Sources 1");
}

TEST(ParaManTable, KindFourteenWithoutListTwoAllowsNothingAndKeepsTheDefault) {
    CoreEngine engine;
    engine.addModule("Src: Sources", std::vector<QV_ParameterInfo>{}, 2);
    engine.addModule("User: User",
                     std::vector<QV_ParameterInfo>{intRecord("L2", "L2", 0, 0, 1, kSelector | 0xE0000)});
    engine.engage();
    const QV_ParameterInfo& record = engine.recordOf(engine.idOf("User", "L2"));
    // An empty mask is left switched off, since applying it would forbid every value. The declared
    // default of 1 stays too.
    EXPECT_EQ(record.hasAllowedValues, 0);
    for (uint32_t word : record.allowedValues) EXPECT_EQ(word, 0u);
    EXPECT_EQ(record.defaultValue, 1.0f);
}

TEST(ParaManTable, UsageWordsFollowTheSelectors) {
    CoreEngine engine;
    engine.addModule("Many: Many", std::vector<QV_ParameterInfo>{}, 24);
    engine.addModule("Always: Always", std::vector<QV_ParameterInfo>{}, 1, QV_ModuleFlag::k_alwaysActive);
    engine.addModule("User: User", std::vector<QV_ParameterInfo>{intRecord("Sel", "Sel", 0, 0, 0, kSelector)});
    engine.engage();
    QV_ParaMan& core = *engine.core;
    int32_t selector = engine.idOf("User", "Sel");
    // Many supplies sources 1 to 24, so the one from Always is 25 and falls on bit 1 of the second
    // word.
    EXPECT_TRUE(usageBit(engine.pb, 25));  // always used from the build on
    EXPECT_EQ(core.getSourceUseCount(25), QV_ParaMan::kAlwaysUsed);

    core.setParam(selector, 1, 24.0f);
    EXPECT_TRUE(usageBit(engine.pb, 24));
    // The sign and exponent bits must stay those of 1.0, because the word is also read as the
    // float parameter ModU2. Usage bits change the mantissa alone.
    EXPECT_EQ(engine.pb->usageWords[1] & 0xFF800000u, 0x3F800000u);  // still a float in [1, 2)
    float modU2 = core.getParameterValue(engine.idOf("PCore", "ModU2"), false);
    EXPECT_GE(modU2, 1.0f);
    EXPECT_LT(modU2, 2.0f);
    // Moving the selector to "none" gives up its use of source 24. Source 25 shares the word and
    // must keep its bit.
    core.setParam(selector, 1, 0.0f);
    EXPECT_FALSE(usageBit(engine.pb, 24));
    EXPECT_TRUE(usageBit(engine.pb, 25));

    // Uses are counted, not just flagged: after two additions and one removal source 5 is still in
    // use, and the second removal clears its bit.
    core.countSourceUse(5, true);
    core.countSourceUse(5, true);
    core.countSourceUse(5, false);
    EXPECT_TRUE(usageBit(engine.pb, 5));
    core.countSourceUse(5, false);
    EXPECT_FALSE(usageBit(engine.pb, 5));
    // Removals do not wear down the always-used mark, however often they come.
    core.countSourceUse(25, false);
    core.countSourceUse(25, false);
    EXPECT_TRUE(usageBit(engine.pb, 25));
}

TEST(ParaManTable, AllowedValuesShowTheNearestAllowedSource) {
    CoreEngine engine;
    engine.addModule("Src: Src", std::vector<QV_ParameterInfo>{}, 6);
    engine.addModule("User: User", std::vector<QV_ParameterInfo>{intRecord("Sel", "Sel", 0, 5, 0, kSelector)});
    // The lambda looks up ids when it is called, so it can be stored before the engine has been
    // engaged.
    engine.coreHost.configure = [&] {
        QV_ParameterInfo& r = engine.recordOf(engine.idOf("User", "Sel"));
        for (uint32_t& word : r.allowedValues) word = 0;
        // Allowed are 0, 2 and 5. Value 1 lies midway between 0 and 2 and takes the higher one, 3
        // goes to 2, and 4 goes to 5.
        r.allowedValues[0] = (1u << 0) | (1u << 2) | (1u << 5);
        r.hasAllowedValues = 1;
    };
    engine.engage();
    const QV_ValueName* list = nullptr;
    ASSERT_EQ(engine.core->getValueStringListOfParameter(engine.idOf("User", "Sel"), &list), 6);
    // Sources 1 to 6 are the module's outputs 0 to 5.
    const char* expected[] = {"none", "Src 1", "Src 1", "Src 4", "Src 4", "Src 4"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(list[i], expected[i]) << i;
}

TEST(ParaManTable, NamesAreFoundExactlyThenLoosely) {
    CoreEngine engine;
    engine.addModule("Flt: Main Filter",
                     std::vector<QV_ParameterInfo>{floatRecord("Cut", "Filter Cutoff"), floatRecord("Res", "Reso"),
                                                   floatRecord("Res2", "Reso 2")});
    engine.addModule("Env1: Envelope 1");
    engine.engage();
    QV_ParaMan& core = *engine.core;
    int32_t filter = core.findModuleId("Main Filter");
    ASSERT_GE(filter, 0);
    // An underscore matches a space, in module names and in parameter names below.
    EXPECT_EQ(core.findModuleId("Main_Filter"), filter);
    EXPECT_EQ(core.findModuleId("Envelope 1"), static_cast<int32_t>(engine.moduleTable.size()) - 1);
    EXPECT_EQ(core.findModuleId("Oscillator"), -1);
    EXPECT_EQ(core.findModuleId("Current"), -1);

    EXPECT_EQ(core.findParameterInModule(filter, "Filter_Cutoff"), engine.idOf("Flt", "Cut"));
    EXPECT_EQ(core.findParameterInModule(filter, "Reso 2"), engine.idOf("Flt", "Res2"));
    // No name matches exactly, so the loose search settles on "Reso", not on "Reso 2".
    EXPECT_EQ(core.findParameterInModule(filter, "Reso 3"), engine.idOf("Flt", "Res"));
    EXPECT_EQ(core.findParameterInModule(filter, "Drive"), -1);
    // A module id beyond the table gives -1, like an unknown name.
    EXPECT_EQ(core.findParameterInModule(99, "Reso"), -1);
}

TEST(ParaManTable, BuildReportsSharedPointersUnsmoothableAndCurvedParameters) {
    CoreEngine engine;
    QV_ParameterInfo curved = floatRecord("Crv", "Curved");
    curved.curvation = 0.25f;
    RecordModule* m = engine.addModule(
        "Odd: Odd", std::vector<QV_ParameterInfo>{floatRecord("A", "First"), floatRecord("B", "Second"),
                                                  floatRecord("S", "Smooth", 0, 1, 0, QV_ParamFlag::k_smoothed),
                                                  curved, intRecord("Sel", "Sel", 0, 0, 0, kSelector)});
    // Sets up the reports: First and Second share one cell, Smooth has no value pointer, and the
    // host description denies modulation sources although Sel is a selector.
    m->sharedCell[0] = m->sharedCell[1] = 1;
    m->withoutPointer[2] = 1;
    engine.coreHost.info.hasModSources = false;
    // The capture starts before engage, because the messages are written during the build.
    LogCapture log;
    engine.engage();
    int32_t first = engine.idOf("Odd", "A");
    EXPECT_TRUE(log.contains("Parm " + std::to_string(first + 1) + " Second same ptr as param " +
                             std::to_string(first) + " First"));
    EXPECT_TRUE(log.contains("ALERT! Can't smooth " + std::to_string(first + 2) + "/Smooth with NULL pointer"));
    // The smoothing flag is taken off, as a glide would have no cell to write to.
    EXPECT_EQ(engine.recordOf(first + 2).flags & QV_ParamFlag::k_smoothed, 0u);
    EXPECT_TRUE(log.contains("Parameter 'Curved' from module 'Odd: Odd' has curvation value of 0.25"));
    EXPECT_TRUE(log.contains("TestSynth has Modsoucres, please add\nProcessDescription.hasModSources = true;\n"
                             "to constructor to enable CTRL A/B preferences"));
}

TEST(ParaManTable, PreferencesHostLayoutAndCustomPublishedNames) {
    CoreEngine engine;
    engine.coreHost.info.channelsPerBusMax = 8;
    engine.coreHost.hostLayoutFlag = false;
    // Read during the build, the preference replaces the default of control A. The value and the
    // controller number follow it, while the maximum stays at 119.
    engine.coreHost.preferences["Control A Default"] = 7;
    engine.addModule("Pub: Published",
                     std::vector<QV_ParameterInfo>{floatRecord("A", "Alpha", 0, 1, 0.5f, kAutomatable),
                                                   floatRecord("B", "Beta", 0, 1, 0, kAutomatable)});
    engine.engage();
    QV_ParaMan& core = *engine.core;
    int32_t controlA = engine.idOf("PCore", "CtrlA");
    EXPECT_EQ(engine.recordOf(controlA).defaultValue, 7.0f);
    EXPECT_EQ(core.getParameterValue(controlA, false), 7.0f);
    EXPECT_EQ(core.getController(0), 7);
    EXPECT_EQ(engine.recordOf(controlA).maxValue, 119.0f);
    EXPECT_EQ(engine.pb->channelLayout, 2);
    EXPECT_EQ(core.getParameterValue(engine.idOf("Pub", "A"), false), 0.5f);

    // A local type with no base class is enough here: the map is read through these two methods,
    // one for the id at a published position and one for its name.
    struct Table {
        int32_t ids[2];
        const char* names[2];
        int32_t getInternalIDFromPublished(int32_t i) const { return ids[i]; }
        const char* getPublishedName(int32_t i) const { return names[i]; }
    } custom{{engine.idOf("Pub", "B"), engine.idOf("Pub", "A")}, {"A very long published name indeed", ""}};
    core.setCustomPublishedMap(custom);
    EXPECT_EQ(core.getPublishedMap()[0], engine.idOf("Pub", "B"));
    // The name is cut to 22 characters, which here ends in the space after "published".
    EXPECT_STREQ(engine.recordOf(engine.idOf("Pub", "B")).longName, "A very long published ");
    EXPECT_EQ(engine.recordOf(engine.idOf("Pub", "A")).publishedIndex, 1);
    // An empty custom name keeps the name the parameter already had.
    EXPECT_STREQ(engine.recordOf(engine.idOf("Pub", "A")).longName, "Alpha");
    // Position 1 now leads to Alpha, whose default is 0.5.
    EXPECT_EQ(core.getParameterValue(1, true), 0.5f);

    // Published numbering, as the audio manager uses it.
    EXPECT_EQ(core.getParameterCount(true), 2);
    EXPECT_EQ(core.getParameterInfo(0, true), &engine.recordOf(engine.idOf("Pub", "B")));
    EXPECT_EQ(core.getParameterInfo(2, true), nullptr);
    // The published index is translated through the custom map, so position 1 writes Alpha and not
    // the second declared parameter.
    core.setParameterValue(1, true, 0.25f);
    EXPECT_EQ(core.getParameterValue(engine.idOf("Pub", "A"), false), 0.25f);
    EXPECT_EQ(core.getValueTextCount(engine.idOf("PCore", "SBase")), 24);
}

}  // namespace

namespace {

// The published-parameter table asks the audio manager for records; here they come straight from the core.
class CoreQueries : public QV_IAudioManQueries {
public:
    // Holds a reference to the engine, which therefore has to outlive this object.
    explicit CoreQueries(CoreEngine& engine) : engine(engine) {}
    int32_t getParameterCount(bool automatable) override { return engine.core->getParameterCount(automatable); }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override {
        return engine.core->getParameterInfo(index, automatable);
    }
    // The name search and the module query answer null, so a table that relied on them would find
    // nothing here.
    QV_ParameterInfo* findParameter(const char*, const char*) override { return nullptr; }
    QV_ModuleInfo* getModuleInfo(int32_t) override { return nullptr; }
    const QV_ProcessDescription* getPluginInfo() override { return &engine.coreHost.info; }

private:
    CoreEngine& engine;
};

TEST(ParaManTable, ThePublishedParameterTableSetsOrderAndNames) {
    CoreEngine engine;
    engine.addModule("Pub: Published",
                     std::vector<QV_ParameterInfo>{floatRecord("A", "Amplitude of the firsts", 0, 1, 0, kAutomatable),
                                                   floatRecord("B", "Beta", 0, 1, 0, kAutomatable)});
    // The engine must be engaged first, since the table is filled from the core's published
    // parameters.
    engine.engage();
    CoreQueries queries(engine);
    CustomParamTable table;
    table.setup(&queries);
    // The cross reference follows setup and precedes the hand-over, because the core takes its ids
    // and names from the finished table.
    table.createCrossReference(&queries);
    engine.core->usePublishedTable(&table);
    EXPECT_EQ(engine.core->getPublishedMap()[0], engine.idOf("Pub", "A"));
    EXPECT_EQ(engine.core->getPublishedMap()[1], engine.idOf("Pub", "B"));
    // The source name has 23 characters, so just the final "s" is lost.
    EXPECT_STREQ(engine.recordOf(engine.idOf("Pub", "A")).longName, "Amplitude of the first");  // cut to 22
    EXPECT_STREQ(engine.recordOf(engine.idOf("Pub", "B")).longName, "Beta");
}

}  // namespace

}  // namespace ParaManTableTests
