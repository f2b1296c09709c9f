// The data graph's paths: the record's curves in the polygon styles, the oscilloscope trace and the point cloud.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/LogCapture.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"

// Named, so that these names stay apart from other tests compiled in the same batch.
namespace DataGraphPathTests {

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;


float ramp(int k, int n) { return float(k) / float(n - 1); }

struct PathFixture : ::testing::Test {
    PathFixture() { DG::graphMode() = DG::kModeFast; }
    ~PathFixture() override { DG::graphMode() = DG::kModeFast; }
    // A graph bound to the record parameter, with the record published.
    std::unique_ptr<DG> bound(int param, const GraphRecord& record, const QV_Rect& bounds = {0, 0, 128, 128}) {
        rig.publish(param, record.bytes);
        auto graph = rig.graph(bounds);
        EXPECT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(param)));
        return graph;
    }
    Rig rig;
};

bool isSeparator(vecT<float> p) { return p.x == DG::kSeparator && p.y == DG::kSeparator; }


TEST_F(PathFixture, OscillatorRecordDrawnDirectlySpansTheControl) {
    GraphRecord record(1, 2048);
    record.fill(0, ramp);
    auto graph = bound(kWavePlot, record, {10, 20, 201, 100});
    graph->calculatePath();
    ASSERT_EQ(graph->numPoints[0], 2048);
    EXPECT_EQ(graph->pathKind, DG::kPathPolylines);
    EXPECT_EQ(graph->noData, 0);
    const auto p = graphPoints(*graph, 0);
    EXPECT_FLOAT_EQ(p.front().x, 10.5f);
    EXPECT_NEAR(p.back().x, 210.5f, 1e-2f);
    // Sample 0 at the bottom edge, the last (1) at the top edge, inside the control.
    EXPECT_FLOAT_EQ(p.front().y, 20.5f + 99.0f);
    EXPECT_FLOAT_EQ(p.back().y, 20.5f);
    EXPECT_TRUE(isSeparator(graph->points[2048]));
    EXPECT_FLOAT_EQ(graph->minY[0], 20.5f);
    EXPECT_FLOAT_EQ(graph->maxY[0], 119.5f);
    EXPECT_FLOAT_EQ(graph->maxY[1], -1.0f);

    // Into the graph image instead: image coordinates.
    DG::graphMode() = DG::kModeGlow;
    graph->calculatePath();
    EXPECT_FLOAT_EQ(graph->points[0].x, 0.5f);
    EXPECT_FLOAT_EQ(graph->points[0].y, 99.5f);
}

TEST_F(PathFixture, EmptyGraphKeepsOnlyItsSeparator) {
    GraphRecord record(3, 100);
    for (int g = 0; g < 3; ++g) record.fill(g, ramp);
    record.sample(1, 0, -10000.0f);
    auto graph = bound(kBigPlot, record);
    graph->calculatePath();
    EXPECT_EQ(graph->numGraphs, 3);
    EXPECT_EQ(graph->numPoints[0], 100);
    EXPECT_EQ(graph->pathStart[1], 101);
    EXPECT_EQ(graph->numPoints[1], 0);
    EXPECT_TRUE(isSeparator(graph->points[101]));
    EXPECT_EQ(graph->pathStart[2], 102);
    EXPECT_EQ(graph->numPoints[2], 100);
}

TEST_F(PathFixture, RecordHeaderIsCheckedAgainstTheParameterSize) {
    LogCapture log;
    // More graphs than the control keeps: the first four.
    GraphRecord six(6, 10);
    auto graph = bound(kBigPlot, six);
    graph->calculatePath();
    EXPECT_EQ(graph->numGraphs, 4);
    EXPECT_EQ(graph->numPoints[3], 10);

    // A record declaring more samples than its parameter holds is cut to what it holds.
    GraphRecord longer(1, 2048, 400);
    auto shortGraph = bound(kShortPlot, longer);
    shortGraph->calculatePath();
    EXPECT_EQ(shortGraph->numPoints[0], 4);
    EXPECT_TRUE(log.contains("DataGraph record holds 4 samples per graph, not 2048"));

    // No graphs at all: no data, the path as it was.
    GraphRecord none(0, 10);
    auto empty = bound(kBigPlot, none);
    empty->calculatePath();
    EXPECT_EQ(empty->noData, 1);
    EXPECT_TRUE(log.contains("DataGraph record declares 0 graphs"));

    // The title and names end inside their fields whatever the record holds.
    GraphRecord unterminated(1, 4);
    std::fill(unterminated.bytes.begin() + QV_DataGraphRecord::kNames, unterminated.bytes.begin() + 384, 'A');
    auto named = bound(kBigPlot, unterminated);
    named->calculatePath();
    EXPECT_EQ(std::string(named->graphName[0]), std::string(31, 'A'));
    EXPECT_EQ(std::string(named->graphTitle), std::string(63, 'A'));
}

TEST_F(PathFixture, FullBufferCutsTheLastGraphInPlace) {
    GraphRecord record(4, 8192);
    for (int g = 0; g < 4; ++g) record.fill(g, ramp);
    auto graph = bound(kBigPlot, record);
    const vecT<float>* buffer = graph->points.data();
    for (int style : {0, 1, 4}) {
        graph->setProperty("PolygonLine", 0, std::to_string(style).c_str());
        graph->calculatePath();
        EXPECT_EQ(graph->points.data(), buffer) << style;
        EXPECT_EQ(graph->points.size(), size_t(DG::kPathCapacity)) << style;
        for (int g = 0; g < 4; ++g)
            EXPECT_LE(graph->pathStart[g] + graph->numPoints[g], DG::kPathCapacity) << style << " graph " << g;
    }
    graph->setProperty("PolygonLine", 0, "0");
    graph->calculatePath();
    EXPECT_EQ(graph->numPoints[2], 8192);
    EXPECT_EQ(graph->numPoints[3], DG::kPathCapacity - 1 - 3 * 8193);
    EXPECT_TRUE(isSeparator(graph->points[DG::kPathCapacity - 1]));
}

TEST_F(PathFixture, BandAndEnvelopeColumnCounts) {
    struct Case {
        int style;
        int samples;
        float xResolution;
        int points;
    };
    // Band: 127 / 0.1 columns; envelope: 4096 pairs on 127 pixels are capped at three columns a pixel.
    for (const Case& c : {Case{1, 2048, 0.1f, 2540}, Case{1, 2048, 1.0f, 254}, Case{2, 8192, 0.1f, 762},
                          Case{3, 8192, 0.1f, 762}}) {
        GraphRecord record(1, c.samples);
        record.fill(0, ramp);
        auto graph = bound(kBigPlot, record);
        graph->setProperty("PolygonLine", 0, std::to_string(c.style).c_str());
        graph->setProperty("xResolution", 0, std::to_string(c.xResolution).c_str());
        graph->calculatePath();
        EXPECT_EQ(graph->numPoints[0], c.points) << "style " << c.style;
        EXPECT_EQ(graph->pathKind, DG::kPathPolygons);
        // Upper edge left to right, lower edge back: the first and last points share their x.
        const auto p = graphPoints(*graph, 0);
        EXPECT_NEAR(p.front().x, p.back().x, 1e-3f);
        for (const auto& point : p) {
            EXPECT_GT(point.y, -10.0f);
            EXPECT_LT(point.y, 140.0f);
        }
    }
}

TEST_F(PathFixture, EnvelopeFollowsThePairsItCovers) {
    // 64 pairs on 127 pixels: one column a pair, low 0.25 and high 0.75 except one tall pair.
    GraphRecord record(1, 128);
    for (int i = 0; i < 64; ++i) {
        record.sample(0, 2 * i, 0.25f);
        record.sample(0, 2 * i + 1, i == 30 ? 1.0f : 0.75f);
    }
    auto graph = bound(kBigPlot, record);
    graph->setProperty("PolygonLine", 0, "2");
    graph->setProperty("Line Width Normal", 0, "0");
    graph->calculatePath();
    const auto p = graphPoints(*graph, 0);
    ASSERT_GE(p.size(), 4u);
    const size_t columns = p.size() / 2;
    float top = 1e9f, bottom = -1e9f;
    for (size_t j = 0; j < columns; ++j) {
        top = std::min(top, p[j].y);
        bottom = std::max(bottom, p[p.size() - 1 - j].y);
        EXPECT_LE(p[j].y, p[p.size() - 1 - j].y);
    }
    EXPECT_FLOAT_EQ(top, 0.5f);                       // the tall pair reaches the top
    EXPECT_FLOAT_EQ(bottom, 0.5f + 0.75f * 127.0f);  // every low at 0.25

    // Pairs whose first sample lies above the second (a falling curve) are columns all the same.
    for (int i = 0; i < 64; ++i) {
        record.sample(0, 2 * i, 0.75f);
        record.sample(0, 2 * i + 1, 0.25f);
    }
    rig.publish(kBigPlot, record.bytes);
    graph->calculatePath();
    EXPECT_EQ(size_t(graph->numPoints[0]), p.size());
}

TEST_F(PathFixture, OutlineStyleWidthAndValidCounts) {
    LogCapture log;
    GraphRecord record(2, 64);
    record.fill(0, ramp);
    record.fill(1, ramp);
    record.validCount(0, 100);
    record.validCount(1, 33);
    record.kind(1, QV_DataGraphRecord::kKindPlain);
    auto graph = bound(kBigPlot, record);
    graph->setProperty("PolygonLine", 0, "4");
    graph->calculatePath();
    EXPECT_TRUE(log.contains("more samples than expected: 100 vs 64"));
    EXPECT_EQ(graph->pathKind, DG::kPathPolygons);
    EXPECT_EQ(graph->pathVectors[0].size(), 64u);
    EXPECT_EQ(graph->pathVectors[1].size(), 33u);
    // 33 valid samples still span the width.
    EXPECT_NEAR(graph->pathVectors[1].back().x, 127.5f, 1e-3f);
    // Three points a side at each end, one a side per gentle joint: 2 x m points.
    EXPECT_EQ(graph->numPoints[1], 66);
    EXPECT_EQ(graph->logX, 0);

    record.kind(0, QV_DataGraphRecord::kKindLogFrequency);
    record.sample(0, 5, std::nanf(""));
    rig.publish(kBigPlot, record.bytes);
    graph->calculatePath();
    EXPECT_EQ(graph->logX, 1);
    EXPECT_EQ(graph->logFrequencyGrid, 1);
    EXPECT_FLOAT_EQ(graph->pathVectors[0][5].y, 5000.0f);
}

TEST_F(PathFixture, PartialsStyleIsSetForGoodAndCountsItsSeparators) {
    GraphRecord record(3, 4);
    const float positions[4] = {1, 2, 0, 4}, levels[4] = {0.5f, 0, 1, 0.25f}, lengths[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        record.sample(0, i, positions[i]);
        record.sample(1, i, levels[i]);
        record.sample(2, i, lengths[i]);
    }
    record.kind(0, QV_DataGraphRecord::kKindPartials);
    auto graph = bound(kBigPlot, record, {0, 0, 101, 101});
    DG::graphMode() = DG::kModeGlow;
    graph->calculatePath();
    EXPECT_EQ(graph->polygonLine, 10);
    EXPECT_EQ(graph->pathKind, DG::kPathPolylines);
    // Elements 0, 2 and 3 are shown.
    EXPECT_EQ(graph->numPoints[0], 9);
    EXPECT_EQ(graph->pathStart[1], 9);
    EXPECT_EQ(graph->numPoints[1], 33);
    EXPECT_EQ(graph->pathStart[2], 42);
    EXPECT_EQ(graph->numPoints[2], 12);
    // Element 3 stands at the end point; its stem rises 0.3 H x its level.
    const vecT<float> stemFoot = graph->points[6], stemTop = graph->points[7];
    EXPECT_NEAR(stemFoot.x, 0.5f + 50.0f, 1e-4f);
    EXPECT_NEAR(stemFoot.y, 0.5f + 100.0f, 1e-4f);
    EXPECT_NEAR(stemTop.y, stemFoot.y - 0.3f * 100.0f * 0.25f, 1e-4f);
    // The base line runs from element 0 to element 3.
    EXPECT_NEAR(graph->points[51].x, 0.5f + 0.25f * 50.0f, 1e-4f);
    EXPECT_NEAR(graph->points[52].x, stemFoot.x, 1e-4f);
    // The extents include the separators.
    EXPECT_FLOAT_EQ(graph->minY[0], -10000.0f);

    GraphRecord plain(1, 16);
    plain.fill(0, ramp);
    rig.publish(kBigPlot, plain.bytes);
    graph->calculatePath();
    EXPECT_EQ(graph->polygonLine, 10);
}

TEST_F(PathFixture, ScopeAndPointCloud) {
    std::vector<uint8_t> levels(512);
    for (int k = 0; k < 512; ++k) levels[size_t(k)] = uint8_t(k);
    rig.publish(kScope, levels);
    auto scope = rig.graph({10, 0, 100, 51});
    ASSERT_TRUE(scope->connectParameterPort(DG::kPortOscilloscope, rig.param(kScope)));
    scope->calculatePath();
    ASSERT_EQ(scope->numPoints[0], 512);
    EXPECT_FLOAT_EQ(scope->points[0].x, 2.0f);
    EXPECT_NEAR(scope->points[511].x, 98.0f, 1e-3f);
    EXPECT_FLOAT_EQ(scope->points[0].y, 51.0f);
    EXPECT_NEAR(scope->points[255].y, 0.0f, 1e-3f);
    EXPECT_EQ(scope->pathKind, DG::kPathPolylines);

    rig.publishFloats(kPoints, {100, 0, 99, 0, 0, -100, -50, 50});
    auto cloud = rig.graph({5, 5, 80, 60});
    ASSERT_TRUE(cloud->connectParameterPort(DG::kPortPoints, rig.param(kPoints)));
    cloud->calculatePath();
    ASSERT_EQ(cloud->numPoints[0], 2);
    EXPECT_FLOAT_EQ(cloud->points[0].x, 0.995f * 80.0f);
    EXPECT_FLOAT_EQ(cloud->points[0].y, 30.0f);
    EXPECT_FLOAT_EQ(cloud->points[1].x, 20.0f);
    EXPECT_FLOAT_EQ(cloud->points[1].y, 45.0f);
    EXPECT_EQ(cloud->pathKind, DG::kPathPixels);
}

TEST_F(PathFixture, FailuresAreLoggedNotThrown) {
    LogCapture log;
    auto graph = rig.graph();
    for (int i = 0; i < 202; ++i) graph->calculatePath();
    EXPECT_EQ(log.count("QV_View_DataGraph::calculatePath() with GraphType == GraphType_NoGraph"), 2u);

    // A source type without its parameter computes nothing and logs once.
    graph->graphType = DG::GraphType_HorizontalPath;
    graph->numPoints[0] = 0;
    EXPECT_NO_THROW(graph->calculatePath());
    EXPECT_NO_THROW(graph->calculatePath());
    EXPECT_EQ(log.count("GraphType == GraphType_HorizontalPath but no parameter"), 1u);
    EXPECT_EQ(graph->numPoints[0], 0);
}

}  // namespace DataGraphPathTests
