// The data graph's model: graph types by bound port, the shared "Graph Mode" item, the product variant, levels by
// height, attributes and the type record.
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "support/LogCapture.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"

// Named, so that these names stay apart from other tests compiled in the same batch.
namespace DataGraphModelTests {

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;

// Checks the state a data graph takes on before anything is drawn: its type and buffers as ports
// are bound and released, its mode preference, its product variant, its level table and its
// attributes. The tests make a rig, ask it for a graph and read the fields directly after each
// step. Most of this state belongs to one graph, but the preference item is made once per process
// and outlives the graph that made it, which ties its test to being the first to ask.
TEST(DataGraphModel, GraphTypeFollowsTheLastBoundSourcePort) {
    Rig rig;
    auto graph = rig.graph();
    EXPECT_EQ(graph->graphType, DG::GraphType_NoGraph);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kWavePlot)));
    EXPECT_EQ(graph->graphType, DG::GraphType_HorizontalPath);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortOscilloscope, rig.param(kScope)));
    EXPECT_EQ(graph->graphType, DG::GraphType_ScopeMinMax);
    // Another source stays bound: the type is left as it is.
    graph->connectParameterPort(DG::kPortOscilloscope, nullptr);
    EXPECT_EQ(graph->graphType, DG::GraphType_ScopeMinMax);
    graph->connectParameterPort(DG::kPortValue, nullptr);
    EXPECT_EQ(graph->graphType, DG::GraphType_NoGraph);

    ASSERT_TRUE(graph->connectParameterPort(DG::kPortPoints, rig.param(kPoints)));
    EXPECT_EQ(graph->graphType, DG::GraphType_PointCloud);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum)));
    EXPECT_EQ(graph->graphType, DG::GraphType_AnalyserSpectrum2048);
}

TEST(DataGraphModel, SpectrumOfTheWrongSizeIsRefusedAndDrawsNothing) {
    Rig rig;
    auto graph = rig.graph();
    // A leftover count, so the 0 further down shows that the refusal clears it. With the old count
    // kept, the graph would still claim points for a block it did not accept.
    graph->numPoints[0] = 7;
    LogCapture log;
    EXPECT_FALSE(graph->connectParameterPort(DG::kPortSpectrum, rig.param(kSmallSpectrum)));
    EXPECT_TRUE(log.contains("QV_View_DataGraph::connectParameterPort DataGraph " +
                             std::to_string(graph->getNumber()) + " Param 3 / Small Block is wrong type"));
    // The refused parameter does not stay bound, and the type remains as it was before the
    // attempt.
    EXPECT_EQ(graph->getParamInfo(DG::kPortSpectrum), nullptr);
    EXPECT_EQ(graph->graphType, DG::GraphType_NoGraph);
    EXPECT_EQ(graph->numPoints[0], 0);
    // A style the port does not take is refused by the base as for every control.
    EXPECT_FALSE(graph->connectParameterPort(DG::kPortValue, rig.param(kSpectrum)));
}

TEST(DataGraphModel, FirstScopeSourceFetchesItsValueNames) {
    Rig rig;
    auto graph = rig.graph();
    EXPECT_EQ(graph->scopeSourceNames, nullptr);
    // Begins with the second source port: the names are fetched by whichever source port is bound
    // first, not by a particular one.
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortScopeSource1 + 1, rig.param(kScopeSource)));
    ASSERT_NE(graph->scopeSourceNames, nullptr);
    const char* names = graph->scopeSourceNames;
    // Four values, then an empty name.
    EXPECT_NE(names[0], 0);
    // Names are 32 bytes apart, so four values fill offsets 0 to 127 and the empty name that ends
    // the list is at 128.
    EXPECT_EQ(names[4 * 32], 0);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortScopeSource1, rig.param(kScopeSource)));
    // The same pointer means that the second binding reuses the table and does not fetch it again.
    EXPECT_EQ(graph->scopeSourceNames, names);
}

// The only test of this program that asks for the preference: the first asker fixes the process-wide item.
TEST(DataGraphModel, GraphModeItemIsSharedAndFixedByTheFirstAsker) {
    Rig rig("Pindra3");
    std::vector<const QV_PreferenceDescriptor*> first, second;
    {
        // This graph asks first, without an oscilloscope, and is destroyed at the end of the
        // block; the item it returned is used afterwards.
        auto withoutScope = rig.graph();
        withoutScope->getPreferenceDescriptors(first);
    }
    auto withScope = rig.graph();
    ASSERT_TRUE(withScope->connectParameterPort(DG::kPortOscilloscope, rig.param(kScope)));
    withScope->getPreferenceDescriptors(second);
    ASSERT_EQ(first.size(), 1u);
    // The sizes are asserted before the entries are read, since an empty list would make the
    // access below invalid.
    ASSERT_EQ(second.size(), 1u);
    // One item for the process, still valid after the control that made it went.
    EXPECT_EQ(first[0], second[0]);
    const auto* item = static_cast<const QV_DataGraphModePreference*>(second[0]);
    EXPECT_STREQ(item->name, "Graph Mode");
    EXPECT_STREQ(item->defaultText, "fast");
    EXPECT_EQ(item->scope, QV_PreferenceDescriptor::kPerType);
    EXPECT_STREQ(withScope->getTypeName(), "DataGraph");
    // The count was fixed at 3 by the graph without an oscilloscope and stays so for the one that
    // has it. The table behind it still holds all five texts, which is why index 4 can be read.
    EXPECT_EQ(item->valueCount, 3);
    EXPECT_STREQ(item->values[4], "wind");
}

TEST(DataGraphModel, ModeTextsAndProductVariant) {
    struct Case {
        const char* text;
        int glow;
        int mode;
    };
    // The second argument changes only "glow", which becomes 11 instead of 2; "fast" and "wind"
    // keep their numbers with it. An unknown text gives -1, which callers must not store as a
    // mode.
    for (const Case& c : {Case{"eco", 0, 0}, Case{"fast", 1, 1}, Case{"glow", 0, 2}, Case{"glow", 1, 11},
                          Case{"fire", 0, 3}, Case{"wind", 1, 4}, Case{"bright", 0, -1}})
        EXPECT_EQ(DG::modeFromText(c.text, c.glow), c.mode) << c.text << " " << c.glow;
    // "Quen" shares its beginning with two of the listed products and still gives 0, so a common
    // prefix is not enough.
    for (const auto& [product, alternate] : {std::pair{"Quenlo", 1}, std::pair{"Pronkel", 1},
                                            std::pair{"Quenlix", 1}, std::pair{"Pindra3", 0}, std::pair{"Quen", 0}}) {
        Rig rig(product);
        EXPECT_EQ(rig.graph()->alternateColours, alternate) << product;
    }
}

TEST(DataGraphModel, LevelsFollowTheHeight) {
    Rig rig;
    auto graph = rig.graph({0, 0, 60, 100});
    EXPECT_FLOAT_EQ(graph->levelToY[0], 100.0f);
    EXPECT_NEAR(graph->levelToY[255], 0.0f, 1e-3f);
    // Levels 0 to 255 run evenly from the bottom edge to the top: 51 is a fifth of 255, so it lies
    // 20 pixels up, at 100 - 20 = 80.
    EXPECT_NEAR(graph->levelToY[51], 80.0f, 1e-3f);
    graph->setBounds({0, 0, 60, 51});
    // Cleared by hand so that the 1 at the end shows the reset.
    graph->noData = 0;
    graph->boundsChanged();
    EXPECT_FLOAT_EQ(graph->levelToY[0], 51.0f);
    // At height 51 a level is 51 / 255 = 0.2 pixels, so level 5 is one pixel above the bottom.
    EXPECT_NEAR(graph->levelToY[5], 50.0f, 1e-4f);
    EXPECT_EQ(graph->noData, 1);
}

TEST(DataGraphModel, StartingValuesAndAttributes) {
    Rig rig;
    auto graph = rig.graph();
    EXPECT_FLOAT_EQ(graph->minDB, -24.0f);
    // With the minimum of -24 this range ends at +24.
    EXPECT_FLOAT_EQ(graph->rangeDB, 48.0f);
    EXPECT_FLOAT_EQ(graph->minFrequency, 50.0f);
    EXPECT_FLOAT_EQ(graph->maxFrequency, 21000.0f);
    EXPECT_FLOAT_EQ(graph->lastDoUpdate, 0.111f);
    EXPECT_FLOAT_EQ(graph->blurAmount, 100.0f);
    EXPECT_EQ(graph->points.size(), size_t(DG::kPathCapacity));
    EXPECT_EQ(graph->getNumPorts(), 15);
    EXPECT_STREQ(graph->getPortDescriptor(DG::kPortSamplePath)->name, "Sample Path");
    EXPECT_EQ(graph->getNumColours(), 8);
    EXPECT_STREQ(graph->getColourName(DG::kColourValue4), "Value4");
    EXPECT_STREQ(graph->getGraphicName(1), "DataGraphAlphaMask");
    EXPECT_TRUE(graph->wantsTimer());

    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    // The qualified call runs the font base's version alone and so gives the number of its
    // attributes. The graph's own 19 follow them, which makes fonts the offset for every index
    // below and keeps the test valid if the base gains an attribute.
    const int fonts = graph->QV_FontControl::getAttributeNames(properties);
    ASSERT_EQ(graph->getAttributeNames(properties), fonts + 19);
    // Every attribute starts at its default, so a saved script writes nothing a reload would change.
    for (int i = fonts; i < fonts + 19; ++i) EXPECT_FALSE(QV_View_Property::isChanged(properties[i])) << properties[i].name;
    // The name is checked before the default, so a shifted order shows up as a wrong name and not
    // just as a wrong number.
    EXPECT_STREQ(properties[fonts + 10].name, "Poly Yoff");
    EXPECT_FLOAT_EQ(properties[fonts + 10].defaultValue, 1.2f);
    EXPECT_STREQ(properties[fonts + 17].name, "Point Threshold");
    EXPECT_FLOAT_EQ(properties[fonts + 17].defaultValue, 5.0f);
}

TEST(DataGraphModel, TypeRecordCreatesTheControl) {
    Rig rig;
    QV_ControlTypeInfo* record = QV_ControlTypeRecords::find("DataGraph");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, 0x1700u);
    // Asserted because the next step calls through this pointer.
    ASSERT_NE(record->create, nullptr);
    // The record returns a plain pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<QV_ViewControl> control(record->create(rig.host.get(), {0, 0, 128, 128}));
    ASSERT_NE(dynamic_cast<QV_View_DataGraph*>(control.get()), nullptr);
    // Only the first ten characters are compared, the type name and the blank; the graph's number
    // follows and depends on how many were made before.
    EXPECT_EQ(std::strncmp(control->getName(), "DataGraph ", 10), 0);
}

}  // namespace DataGraphModelTests
