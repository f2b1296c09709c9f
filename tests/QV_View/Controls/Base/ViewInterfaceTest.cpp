// The view interface's look-ups, binding table and value flow from engine to controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "support/LogCapture.h"

namespace ViewInterfaceTests {

using ViewInterfaceFixture::PortControl;
using ViewInterfaceFixture::RecordingViewMan;
using ViewInterfaceFixture::TableInterface;

namespace {

// Modules "OSC1" (with the aliases "Osc1Alias" and "OscOne"), "LFO1" and "PCore"; "Vol" has the alias "Level".
struct LookupEngine : TableInterface {
    // Parameter ids follow the order of the add calls: LFO1's "Rate" is 0, OSC1's "Vol" 1, "Tune"
    // 2 and LFO1's "Vol" 3. The look-up cases expect these numbers, and OSC1 is module record 1
    // because LFO1 is added before it, so reordering the calls changes the expectations.
    LookupEngine() {
        const int lfo = addModule({"LFO1"}, "LFO 1");
        const int osc = addModule({"OSC1", "Osc1Alias", "OscOne"}, "Oscillator 1");
        core = addModule({"PCore"}, "Core");
        add(lfo, {"Rate"}, 1);
        add(osc, {"Vol", "Level"}, 1);
        add(osc, {"Tune"}, 1);
        add(lfo, {"Vol"}, 1);
        // Publishing follows the last add; a test that edits a module record afterwards publishes
        // once more.
        publishModules();
    }
    int core = 0;
};

// "Vol" exists in two modules, so the module has to narrow the search: OSC1 must give 1 and LFO1
// must give 3. The refused names are near misses: a shortened alias, the tail of an alias, another
// letter case, and a parameter that belongs to a different module.
TEST(ViewInterfaceLookups, FindsModulesAndParametersByNameOrWholeAlias) {
    LookupEngine engine;
    RecordingViewMan host(&engine);
    struct Case {
        const char* module;
        const char* name;
        int expected;
    } cases[] = {
        {"OSC1", "Vol", 1},     {"Osc1Alias", "Vol", 1}, {"OscOne", "Tune", 2}, {"OSC1", "Level", 1},
        {"LFO1", "Vol", 3},     {"Osc1", "Vol", -1},     {"Osc1Alia", "Vol", -1}, {"Alias", "Vol", -1},
        {"OSC1", "vol", -1},    {"OSC1", "Rate", -1},    {"PCore", "Vol", -1},  {"NoSuch", "Vol", -1},
    };
    for (const Case& c : cases) {
        const QV_ParameterInfo* found = engine.findParameter(c.module, c.name);
        // A null result is mapped to -1, which cannot be mistaken for a parameter because ids
        // start at 0.
        EXPECT_EQ(found ? found->ParamID : -1, c.expected) << c.module << ":" << c.name;
    }
    // The 6 is the length of "OscOne", handed over separately from the text.
    EXPECT_EQ(engine.findModuleInfo("OscOne", 6), engine.moduleRecord(1));
    // This look-up goes by the display name. Text after a slash does not prevent the match, but
    // "Oscillator" alone, a mere beginning of "Oscillator 1", finds nothing.
    EXPECT_EQ(engine.findModuleByName("Oscillator 1/Init"), engine.moduleRecord(1));
    EXPECT_EQ(engine.findModuleByName("Oscillator"), nullptr);
}

TEST(ViewInterfaceLookups, ModuleActivityFollowsChildren) {
    LookupEngine engine;
    // Makes module 0, LFO1, a child of module 1, OSC1. The child has index 0 on purpose: that
    // index must count as a real child and not as an empty entry.
    engine.modules[1].subModules[0] = 0;
    engine.publishModules();
    RecordingViewMan host(&engine);
    // The switch is made through an alias and read back through the main name, so both must reach
    // the same record. LFO1 goes inactive with its parent, while PCore, which is no child, stays
    // active.
    engine.setModuleActive("Osc1Alias", false);
    EXPECT_FALSE(engine.isModuleActive("OSC1"));
    EXPECT_FALSE(engine.isModuleActive("LFO1"));
    EXPECT_TRUE(engine.isModuleActive("PCore"));
    engine.setModuleActiveByName("Oscillator 1", true);
    EXPECT_TRUE(engine.isModuleActive("LFO1"));
    std::vector<int> perModule;
    // All four parameters were added with style 1. The per-module counts come in module order: two
    // for LFO1, two for OSC1 and none for PCore.
    EXPECT_EQ(engine.countParametersByStyle(perModule, {1}), 4);
    EXPECT_EQ(perModule, (std::vector<int>{2, 2, 0}));
}

struct BindingFixture : ::testing::Test {
    BindingFixture() {
        const int module = engine.addModule({"OSC1"}, "Oscillator 1");
        engine.add(module, {"Vol"}, 1, 0, 1, "Volume");
        engine.publishModules();
        host = std::make_unique<RecordingViewMan>(&engine);
    }
    PortControl* control(const char* name) {
        // The vector owns the control. The returned pointer stays valid when the vector grows,
        // because only the unique_ptr moves and not the control it points to.
        controls.push_back(std::make_unique<PortControl>(host.get(), name));
        return controls.back().get();
    }
    // Members are destroyed in reverse order, so the controls go first, then the host they were
    // built on, and the engine last. Keep this order of declaration.
    TableInterface engine;
    std::unique_ptr<RecordingViewMan> host;
    std::vector<std::unique_ptr<PortControl>> controls;
};

TEST_F(BindingFixture, ConnectKeepsOnePlacePerPortAndRefusesASeventeenth) {
    PortControl* first = control("first");
    ASSERT_TRUE(first->connectParameterPort(0, engine.getParameterInfo(0, false)));
    // Connecting a port that is already bound succeeds without taking a second place, so the count
    // below stays at 1.
    EXPECT_TRUE(engine.connect(first->getPort(0), 0, true));
    EXPECT_EQ(engine.getConnectedControls(0, false).size(), 1u);
    // Fifteen more controls fill the table to its 16 places.
    for (int i = 1; i < 16; ++i) ASSERT_TRUE(control("more")->connectParameterPort(0, engine.getParameterInfo(0, false)));
    EXPECT_EQ(engine.getConnectedControls(0, false).size(), 16u);

    LogCapture log;
    PortControl* extra = control("extra");
    // The seventeenth port is turned away with false, and the log names the parameter by its
    // display name, "Volume".
    EXPECT_FALSE(engine.connect(extra->getPort(0), 0, true));
    EXPECT_TRUE(log.contains(
        "Error: QV_View_Interface::connect, no empty slot found to connect parameter. param: Volume"));
    EXPECT_FALSE(engine.connect(extra->getPort(0), 7, true)) << "an index outside the table is refused";
}

TEST_F(BindingFixture, ConnectedControlsEndAtAPortWithoutOwner) {
    PortControl* a = control("a");
    PortControl* b = control("b");
    PortControl* c = control("c");
    for (PortControl* each : {a, b, c}) ASSERT_TRUE(each->connectParameterPort(0, engine.getParameterInfo(0, false)));
    EXPECT_EQ(engine.getConnectedControls(0, false).size(), 3u);
    // The ports sit in the order a, b, c. With the owner of the middle one gone the list ends
    // there, so c is left out although its own port is intact: the result holds one entry, not
    // two.
    b->getPort(0)->owner = nullptr;
    const auto found = engine.getConnectedControls(0, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, a);
    // Gives the port its owner back before the fixture destroys the controls.
    b->getPort(0)->owner = b;
}

TEST_F(BindingFixture, ExternalValuesReachBoundControlsInSlotOrder) {
    PortControl* a = control("a");
    PortControl* b = control("b");
    // b is bound before a and so takes the earlier place, whatever the order in which the controls
    // were made.
    ASSERT_TRUE(b->connectParameterPort(0, engine.getParameterInfo(0, false)));
    ASSERT_TRUE(a->connectParameterPort(0, engine.getParameterInfo(0, false)));
    // Anything received while binding is dropped, so the lists below hold just the values sent
    // from here on.
    a->received.clear();
    b->received.clear();
    const float value = 0.25f;
    engine.extern_setParameter(0, &value, false);
    EXPECT_EQ(b->received, std::vector<float>{0.25f});
    EXPECT_EQ(a->received, std::vector<float>{0.25f});

    LogCapture log;
    // With true the index goes through the automatable table. None has been set yet, so it
    // resolves to -1 and the value is dropped with two log lines.
    engine.extern_setParameter(0, &value, true);
    EXPECT_TRUE(log.contains("QV_View_Interface::getParameterIdSafe no automatable table available!"));
    EXPECT_TRUE(log.contains("QV_View_Interface::extern_setParameter didn't successfully resolve paramID -1"));
    engine.extern_setParameter(0, nullptr, false);
    EXPECT_EQ(log.count("QV_View_Interface::extern_setParameter with NULL value"), 1u);
    engine.extern_setParameter(5, &value, false);
    EXPECT_TRUE(log.contains("QV_View_Interface::getParameterIdSafe with excessive paramID 5"));
    EXPECT_EQ(a->received.size(), 1u) << "refused values change nothing";

    // Now automatable entry 0 leads to parameter 0, and the call refused above delivers a second
    // value.
    engine.setAutomatable({0});
    engine.extern_setParameter(0, &value, true);
    EXPECT_EQ(a->received.size(), 2u);
}

// PAGE selects a page only while "PagesOn" is absent or exactly 1.
TEST(ViewInterfacePages, PageValueSelectsThePageOfItsWholePart) {
    struct Case {
        bool pagesOn;
        float pagesOnValue;
        std::vector<std::string> expected;
    } cases[] = {{false, 0.0f, {"#page3"}}, {true, 1.0f, {"#page3"}}, {true, 0.999f, {}}, {true, 2.0f, {}}};
    // Ids follow the add calls: LED is 0, PAGE is 1 and the optional "PagesOn" is 2.
    for (const Case& c : cases) {
        TableInterface engine;
        const int core = engine.addModule({"PCore"}, "Core");
        engine.add(core, {"LED"}, 1, 0, 1);
        engine.add(core, {"PAGE"}, 1, 0, 10);
        if (c.pagesOn) engine.add(core, {"PagesOn"}, 1, 0, 2);
        engine.publishModules();
        if (c.pagesOn) engine.values[2] = c.pagesOnValue;
        RecordingViewMan host(&engine);
        const float page = 3.7f;
        // 3.7 must select page 3, so the value is truncated, not rounded to 4. With "PagesOn" at 2
        // no page is selected either, which rules out a plain "at least 1" test.
        engine.extern_setParameter(1, &page, false);
        EXPECT_EQ(host.pages, c.expected) << c.pagesOnValue;
        // LED gets the same 3.7 unrounded, and in every case, so "PagesOn" does not hold it back.
        engine.extern_setParameter(0, &page, false);
        EXPECT_EQ(host.leds, std::vector<float>{3.7f});
    }
}

TEST_F(BindingFixture, EditorValuesReflectAndRefreshOnFlag) {
    PortControl* a = control("a");
    ASSERT_TRUE(a->connectParameterPort(0, engine.getParameterInfo(0, false)));
    a->received.clear();
    engine.reflect = true;
    const float value = 0.5f;
    engine.view_setParameter(0, &value);
    EXPECT_EQ(a->received, std::vector<float>{0.5f});
    // The count is taken after binding and a first value, so only later refreshes are measured.
    // Without the flag another value adds none; with it, exactly one.
    const int refreshes = host->controlRefreshes;
    engine.view_setParameter(0, &value);
    EXPECT_EQ(host->controlRefreshes, refreshes);
    engine.records[0].flags |= QV_ParamFlag::k_hostRescan;
    engine.view_setParameter(0, &value);
    EXPECT_EQ(host->controlRefreshes, refreshes + 1);
}

TEST(ViewInterfaceTexts, TextParametersShowTheirTextAndSelectorsRound) {
    TableInterface engine;
    const int module = engine.addModule({"OSC1"}, "Oscillator 1");
    engine.add(module, {"Name"}, 4, 0, 8);
    engine.add(module, {"Steps"}, 0, 0, 10);
    engine.publishModules();
    RecordingViewMan host(&engine);
    // Copies 8 of the 10 characters and fills the capacity of 8 with no terminating zero, so the
    // reader has to stop at the capacity by itself.
    std::memcpy(engine.texts[0].data(), "Bright pad", 8);
    EXPECT_EQ(engine.getParameterText(&engine, 0, 0).getValue(), "Bright p");
    // 2.6 reads "3"; truncation would give "2".
    engine.values[1] = 2.6f;
    EXPECT_EQ(engine.getParameterText(&engine, 1, 0).getValue(), "3");
    EXPECT_EQ(engine.valueToString(&engine, 0, QV_ValueVariant::fromFloat(1.0f), 0).getValue(), "");
}

TEST(ViewInterfaceTexts, StringParametersAreCutToTheirCapacity) {
    TableInterface engine;
    const int core = engine.addModule({"PCore"}, "Core");
    engine.add(core, {"PFile"}, 4, 0, 6);
    engine.add(core, {"Empty"}, 4, 0, 0);
    engine.add(core, {"0Instnc"}, 0, 0, 1);
    engine.publishModules();
    RecordingViewMan host(&engine);
    // A capacity of 6 leaves five characters and the terminator: "Folder/Bass.kfp" is sent as
    // "Folde".
    engine.setStringParameterByName("PCore", "PFile", "Folder/Bass.kfp");
    EXPECT_EQ(engine.sentTexts, std::vector<std::string>{"Folde"});
    LogCapture log;
    engine.setStringParameter(1, "text");
    EXPECT_EQ(engine.sentTexts.size(), 1u) << "a parameter without room takes no text";
    EXPECT_TRUE(log.contains("has no room for a text"));
    engine.setInstanceParameter(true);
    // Texts are recorded apart from numbers, so the instance value is the sole entry here.
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0].value, 1.0f);
}

}  // namespace

}  // namespace ViewInterfaceTests
