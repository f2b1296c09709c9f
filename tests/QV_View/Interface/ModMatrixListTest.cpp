/*
 * Checks how the modulation matrix list picks its modules out of an engine's table, reports which
 * source is routed to which target, and resets a destination. Each test adds its modules to the
 * engine double and publishes them before it builds the view manager and the list, because the
 * list takes its entries from what is published. Parameter values can change afterwards: the
 * queries read them from the engine at each call. Resets are followed through the steps recorded
 * by the view manager and the values sent to the engine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QV_View/Interface/QV_ModMatrixList.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/support/LogCapture.h"

namespace ModMatrixListTests {

namespace {

using ViewInterfaceFixture::RecordingViewMan;
using ViewInterfaceFixture::TableInterface;

// An engine whose modulator names are "Off", "LFO1", "Env2" (no count: the list ends with an empty name).
struct MatrixEngine : TableInterface {
    MatrixEngine() {
        // Zeroing the whole table leaves the fourth name empty, and that empty name is what ends
        // the list.
        std::memset(modulatorNames, 0, sizeof modulatorNames);
        std::strcpy(modulatorNames[0], "Off");
        std::strcpy(modulatorNames[1], "LFO1");
        std::strcpy(modulatorNames[2], "Env2");
        const int osc = addModule({"OSC1"}, "Oscillator 1");
        first = add(osc, {"Vol"}, 1, 0, 100).ParamID;
        target = add(osc, {"Cut"}, 1, 0, 100).ParamID;
    }
    // A module with "Source", "Via" and the per-destination parameters of each listed destination number.
    int addMatrix(const char* name, std::initializer_list<int> destinations, bool withVia = true) {
        const int module = addModule({name}, name);
        add(module, {"Source"}, 0, 0, 16);
        if (withVia) add(module, {"Via"}, 0, 0, 16);
        // The numbers are used as given, so a test can leave gaps or start above 1.
        for (int d : destinations)
            for (const char* base : {"Dest", "Depth", "Curve", "Qntze", "Rect", "Slew", "SH"}) {
                const std::string parameter = base + std::to_string(d);
                add(module, {parameter.c_str()}, 1, 0, 100).defaultValue = 0;
            }
        return module;
    }
    // Writes the value straight into the table, so it appears neither among the sent values nor
    // among the undo steps. The parameter must exist, since the result of the lookup is used
    // unchecked.
    void set(const char* module, const char* name, float value) { values[size_t(findParameter(module, name)->ParamID)] = value; }
    const char* getModulatorList() const override { return &modulatorNames[0][0]; }

    char modulatorNames[4][32];
    int first = 0;
    int target = 0;
};

TEST(ModMatrixList, FindsMatrixModulesByWholeNameAndCountsConsecutiveDestinations) {
    MatrixEngine engine;
    engine.addMatrix("MM", {1});
    engine.addMatrix("MMa", {1});
    // The only name that passes: "MM" followed by digits to the end, with a "Via" and a
    // destination 1. "MM", "MMa" and "MM13x" fail on the name, "MM5" has no destination 1 and
    // "MM7" no "Via". Destinations count up to the first gap, so 1, 2, 3, 4, 6 gives 4.
    engine.addMatrix("MM12", {1, 2, 3, 4, 6});
    engine.addMatrix("MM13x", {1});
    engine.addMatrix("MM5", {2, 3});
    engine.addMatrix("MM7", {1}, false);
    engine.publishModules();
    RecordingViewMan host(&engine);
    QV_ModMatrixList list(&engine);
    ASSERT_EQ(list.getEntries().size(), 1u);
    EXPECT_EQ(list.getEntries()[0].getModuleName(), "MM12");
    EXPECT_EQ(list.getEntries()[0].numDestinations, 4);
    // A parameter kind outside the known ones gives null.
    EXPECT_EQ(list.getEntries()[0].getDestinationParameter(QV_ModMatrixList::DestinationParameter(7), 0), nullptr);
    EXPECT_EQ(engine.getModMatrixList(), engine.getModMatrixList()) << "built once per view interface";
}

TEST(ModMatrixList, ReportsRoutingsOfSourcesAndTargets) {
    MatrixEngine engine;
    engine.addMatrix("MM1", {1, 2, 3});
    engine.addMatrix("MM2", {1});
    engine.publishModules();
    RecordingViewMan host(&engine);
    const QV_ModMatrixList list(&engine);
    EXPECT_TRUE(list.assignmentsOfSource(1).empty());
    // The fraction is cut off, not rounded: 2.7 means source 2, "Env2".
    engine.set("MM1", "Source", 2.7f);
    engine.set("MM1", "Dest1", float(engine.target));
    engine.set("MM1", "Dest3", float(engine.target));
    engine.set("MM2", "Source", 1);
    engine.set("MM2", "Dest1", 5000);  // beyond the table: skipped, never read

    const auto ofTarget = list.assignmentsOfTarget(engine.target);
    ASSERT_EQ(ofTarget.size(), 2u);
    for (const auto& a : ofTarget) {
        EXPECT_EQ(a.source, 2);
        EXPECT_EQ(a.matrix.getModuleName(), "MM1");
        EXPECT_EQ(a.target, engine.getParameterInfo(engine.target, false));
        EXPECT_STREQ(a.targetModuleName, "OSC1");
    }
    // Destinations are numbered from 0 here: "Dest1" is 0 and "Dest3" is 2. The unused "Dest2"
    // between them is passed over.
    EXPECT_EQ(ofTarget[0].destination, 0);
    EXPECT_EQ(ofTarget[1].destination, 2);

    EXPECT_EQ(list.assignmentsOfSource(2).size(), 2u);
    EXPECT_TRUE(list.assignmentsOfTarget(engine.first).empty()) << "free destinations route nothing to index 0";
    LogCapture log;
    EXPECT_TRUE(list.assignmentsOfSource(1).empty());
    EXPECT_TRUE(log.contains("destination 5000 names no parameter"));

    EXPECT_EQ(list.sourceName(1), "LFO1");
    EXPECT_EQ(list.sourceName(2), "Env2");
    // Valid sources are 0 to 2. One beyond them gives an empty name and a log line.
    EXPECT_EQ(list.sourceName(9), "");
    EXPECT_TRUE(log.contains("source 9 lies beyond the 3 modulator names"));
}

TEST(ModMatrixList, ResetRecordsOneUndoObjectPerExistingParameter) {
    MatrixEngine engine;
    engine.addMatrix("MM1", {1});
    engine.addMatrix("MM2", {1});
    engine.publishModules();
    RecordingViewMan host(&engine);
    const QV_ModMatrixList list(&engine);
    ASSERT_EQ(list.getEntries().size(), 2u);
    list.getEntries()[0].resetDestination(0);
    // One step for each of the seven parameters of the destination, recorded and sent even where
    // the value does not change.
    EXPECT_EQ(host.steps.size(), 7u) << "already at the defaults";
    EXPECT_EQ(engine.sent.size(), 7u);

    engine.set("MM2", "Depth1", 40);
    engine.set("MM2", "Dest1", 3);
    // Cleared so that the seven steps of the first reset are not counted with those of the second.
    host.steps.clear();
    engine.sent.clear();
    list.getEntries()[1].resetDestination(0);
    EXPECT_EQ(host.steps.size(), 7u);
    EXPECT_EQ(engine.values[size_t(engine.findParameter("MM2", "Depth1")->ParamID)], 0.0f);
    EXPECT_EQ(engine.values[size_t(engine.findParameter("MM2", "Dest1")->ParamID)], 0.0f);
}

}  // namespace

}  // namespace ModMatrixListTests
