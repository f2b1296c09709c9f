/*
 * Checks the numbers behind the grid's drawing and its choice of graphics without comparing whole
 * pictures. Most tests give a scene small cell sizes, apply a record of cells, and then ask the
 * grid for pin points or planned connections that can be worked out by hand. Label splitting and
 * curve points are static and need no scene. The last test draws single cells and reads from
 * recording graphics which image the grid picked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"

namespace GridDrawingTests {

using namespace GridFixtures;

namespace {

// Cells of 40 x 20 without margins put a cell's centre at x = 20, with pins 8 apart. The expected
// pin and connection values below rest on these numbers, so a change here changes them too.
void useSmallCells(QV_View_Grid& grid) {
    grid.moduleWidth = 40;
    grid.moduleHeight = 20;
    grid.pinDistance = 8;
    grid.pinWidth = 4;
    grid.pinHeight = 6;
    grid.marginH = 0;
    grid.marginV = 0;
}

// Gives the first line that ends on `target`, or null. The pointer leads into `plan` and is void
// once that vector is reassigned; a target with two inputs needs a loop over the whole plan.
const QV_View_Grid::Connection* connectionTo(const std::vector<QV_View_Grid::Connection>& plan,
                                              GridStructure::ModuleCoord target) {
    for (const auto& line : plan)
        if (line.target == target) return &line;
    return nullptr;
}

}  // namespace

TEST(GridDrawing, PinPointsSpreadAroundTheCellCentre) {
    GridScene scene;
    useSmallCells(*scene.grid);
    scene.apply(makeRecord(4, 4));
    const struct {
        int count;
        std::vector<float> xs;
    } cases[] = {{1, {20}}, {2, {16, 24}}, {3, {12, 20, 28}}, {4, {8, 16, 24, 32}}};
    // Pin k of n lies at 20 + (k - (n - 1) / 2) * 8: of four pins the first is at 20 - 12 = 8 and
    // the last at 32. The heights do not depend on the count.
    for (const auto& c : cases)
        for (int k = 0; k < c.count; ++k) {
            const vecT<float> in = scene.grid->getPinPosition({0, 0}, k, c.count, true);
            const vecT<float> out = scene.grid->getPinPosition({0, 0}, k, c.count, false);
            EXPECT_FLOAT_EQ(in.x, c.xs[size_t(k)]) << c.count << " pins, pin " << k;
            EXPECT_FLOAT_EQ(in.y, 0.0f);
            EXPECT_FLOAT_EQ(out.y, 28.0f);
        }
}

TEST(GridDrawing, LabelsSplitOffATrailingDigitOneToEight) {
    const struct {
        const char* name;
        bool numbered;
        const char* text;
        int number;
    } cases[] = {{"OSC1", true, "OSC", 1}, {"Env", true, "Env", 1}, {"LFO9", true, "LFO9", 1},
                 {"FX0", true, "FX0", 1},  {"MM8", true, "MM", 8},  {"OSC1", false, "OSC1", 1}};
    for (const auto& c : cases) {
        std::string text;
        // No case expects 0, so a number that splitLabel leaves unwritten fails the test.
        int number = 0;
        QV_View_Grid::splitLabel(c.name, c.numbered, text, number);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST(GridDrawing, ConnectionsAreStraightOrCurvedAndEffectsFeedFromTheInputRow) {
    GridScene scene;
    useSmallCells(*scene.grid);
    // makeRecord takes the columns first, putCell the row first: this is 2 columns by 3 rows.
    GridStructure record = makeRecord(2, 3);
    putCell(record, 0, 0, "OSC1", QV_Grid_Active | QV_Grid_NoInput);
    putCell(record, 1, 0, "FLT1", QV_Grid_Active | 0x100);
    putCell(record, 0, 1, "OSC2", QV_Grid_Active | QV_Grid_NoInput);
    putCell(record, 1, 1, "MIX1", QV_Grid_Active | QV_Grid_TwoInputs | 0x200 | 0x4000);
    scene.apply(record);
    std::vector<QV_View_Grid::Connection> plan = scene.grid->planConnections();

    const auto* straight = connectionTo(plan, {1, 0});
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->style, QV_View_Grid::Connection::kStraight);
    EXPECT_EQ(straight->source, (GridStructure::ModuleCoord{0, 0}));
    EXPECT_FLOAT_EQ(straight->from.y, 4 + 20 + 4);
    EXPECT_FLOAT_EQ(straight->to.y, scene.grid->rowPitch() + 4 - 4);
    EXPECT_EQ(straight->colourSlot, 17);

    // Both lines into MIX1 must be curves. A source in its own column 1 gives a handle of 2 * 20 =
    // 40, one in another column (2 + 5) * 20 = 140.
    int curves = 0;
    for (const auto& line : plan)
        if (line.target == GridStructure::ModuleCoord{1, 1}) {
            ++curves;
            EXPECT_EQ(line.style, QV_View_Grid::Connection::kCurved);
            EXPECT_FLOAT_EQ(line.handle, line.source.column == 1 ? 2.0f * 20.0f : (2.0f * 1 + 5) * 20.0f);
        }
    EXPECT_EQ(curves, 2);

    // Without the effect flag a first module with an input has no source; with it the input row feeds it.
    GridStructure effect = makeRecord(2, 2);
    putCell(effect, 0, 0, "FX1", QV_Grid_Active | 0x100);
    putCell(effect, 0, 1, "FX2", QV_Grid_Active | 0x200);
    scene.apply(effect);
    EXPECT_EQ(connectionTo(scene.grid->planConnections(), {0, 0}), nullptr);
    scene.grid->isEffect = true;
    plan = scene.grid->planConnections();
    for (int lane = 0; lane < 2; ++lane) {
        const auto* line = connectionTo(plan, {0, lane});
        ASSERT_NE(line, nullptr) << lane;
        EXPECT_EQ(line->source, (GridStructure::ModuleCoord{-1, lane}));
    }
}

TEST(GridDrawing, CurvesEndOnTheirTargetWithAboutOneSegmentPerTwoPixels) {
    std::vector<vecT<float>> points;
    // The ends are 50 apart, which gives 50 / 2 = 25 points, the last of them on the target.
    QV_View_Grid::curvePoints({0, 0}, {30, 40}, 40, points);
    ASSERT_EQ(points.size(), 25u);
    EXPECT_FLOAT_EQ(points.back().x, 30.0f);
    EXPECT_NEAR(points.back().y, 40.0f, 1e-4);
    // The vector still holds the 25 points of the first curve, so this also checks that old points
    // are dropped when the distance is too short for a segment.
    QV_View_Grid::curvePoints({0, 0}, {1, 0}, 40, points);
    EXPECT_TRUE(points.empty());
}

namespace {

// Keeps the rectangles it was painted into.
class TallyGraphic : public QV_Graphic {
public:
    void paint(QV_Context*, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        painted.push_back(*rect);
    }
    std::vector<QV_Rect> painted;
};

}  // namespace

TEST(GridDrawing, AGraphicStackPaintsTheCellThroughTheElementNamedAfterTheModule) {
    GridScene scene;
    useSmallCells(*scene.grid);
    TallyGraphic oscillator, filter, plain;
    auto* stack = new QV_View_StackGraphic(&scene.editor.host, 0);
    auto* folder = new QV_View_StackFolder();
    folder->setName("Modules");
    stack->addElement(folder);
    // The first entry is spelled as a std::pair because the list takes its element type from it;
    // the bare braces of the second then convert to that type.
    for (auto [name, graphic] : {std::pair{"OSC1", &oscillator}, {"FLT1", &filter}}) {
        auto* image = new QV_View_StackImage();
        image->setGraphic(graphic, nullptr);
        image->setName(name);
        folder->add(image);
    }
    // "Module Selected" is the stack, "Module" the plain graphic it falls back to.
    scene.grid->setGraphic(stack, 2);
    scene.grid->setGraphic(&plain, 1);
    const struct {
        const char* module;
        TallyGraphic* painted;
    } cases[] = {{"OSC1", &oscillator}, {"FLT1", &filter}, {"FLT12", &plain}, {"AMP1", &plain}};
    QV_CG_Context context(60, 40);
    for (const auto& c : cases) {
        // The graphics are shared by the cases, so the counts start afresh for each. "FLT12" must
        // land on the plain graphic: an element that matches only the start of the name does not
        // count.
        for (TallyGraphic* g : {&oscillator, &filter, &plain}) g->painted.clear();
        GridObject cell{};
        std::strncpy(cell.name, c.module, sizeof cell.name);
        cell.flags = QV_Grid_Active;
        const QV_Rect rect{4, 4, 40, 20};
        scene.grid->drawModuleCell(&context, rect, cell, QV_View_Grid::kDrawNormal, true, 0);
        for (TallyGraphic* g : {&oscillator, &filter, &plain})
            EXPECT_EQ(g->painted.size(), g == c.painted ? 1u : 0u) << c.module;
        ASSERT_EQ(c.painted->painted.size(), 1u) << c.module;
        EXPECT_FLOAT_EQ(c.painted->painted[0].x, 4.0f);
        EXPECT_FLOAT_EQ(c.painted->painted[0].w, 40.0f);
    }
    EXPECT_EQ(stack->findElement(""), nullptr);
    EXPECT_EQ(stack->findElement("Modules"), folder);
    // The graphics are locals declared after the scene and go before it, so the grid has to let go
    // of them, and of the stack, first.
    scene.grid->setGraphic(nullptr, 2);
    scene.grid->setGraphic(nullptr, 1);
    delete stack;
}

}  // namespace GridDrawingTests
