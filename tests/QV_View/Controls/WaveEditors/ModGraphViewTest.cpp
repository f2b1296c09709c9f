/*
 * Checks how a column of cells and the connectors between them are laid out, drawn, hovered and
 * refreshed. Most tests write the view's record directly, set feed bits in the cells' masks, draw
 * into a recording context and then read positions, colours and order from the recorded lines.
 * Down connectors run left of the column and up connectors right of it, in lanes 15 apart. The
 * timer test instead goes through a connected parameter, where the view keeps its own copy of the
 * engine's record and replaces it only on a tick that finds other bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/WaveEditors/WaveEditorFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace WaveEditorFixtures {

namespace ModGraphViewTests {
namespace {

// Keeps every line drawn with the colour it was drawn in.
class LineRecorder : public SoftwareContext {
public:
    struct Line {
        vecT<float> a, b;
        uint32_t rgba;
    };
    void setColour(float r, float g, float b, float a) override {
        // Rounding matters here: a byte such as 0x20 divided by 255 and multiplied back may land
        // just under 32, and truncation would then record 31 and break the exact colour
        // comparisons.
        rgba_ = uint32_t(std::lround(r * 255)) << 24 | uint32_t(std::lround(g * 255)) << 16 |
                uint32_t(std::lround(b * 255)) << 8 | uint32_t(std::lround(a * 255));
    }
    using SoftwareContext::setColour;
    void drawLine(const vecT<float>& a, const vecT<float>& b, float) override { lines.push_back({a, b, rgba_}); }
    // Filled paths are kept apart from the lines, so arrowheads do not disturb the segment counts.
    void fillPath(const vecT<float>* points, int count) override { heads.emplace_back(points, points + count); }
    // The x where each down connector leaves the column from the bottom of cell k (none: NaN).
    float downLaneX(float columnX, float cellBottom) const {
        // A down connector starts on the column's left edge, 2 above the cell's bottom, with a
        // horizontal segment whose far end is the lane. The first match wins, so for a cell with
        // several feeds this reports one lane.
        for (const Line& l : lines)
            if (l.a.x == columnX && l.a.y == cellBottom - 2.0f && l.b.y == l.a.y) return l.b.x;
        return NAN;
    }
    std::vector<Line> lines;
    std::vector<std::vector<vecT<float>>> heads;

private:
    uint32_t rgba_ = 0x000000FFu;
};

struct GraphRig {
    explicit GraphRig(const QV_Rect& bounds = {0, 0, 400, 600}) : view(editor.make<QV_View_ModGraphView>(bounds)) {}
    // n cells with ids equal to their index.
    void cells(int n) {
        // Clears masks and names as well, so feeds must be added after this call; calling it again
        // drops them.
        std::memset(&view->record, 0, sizeof view->record);
        view->record.count = n;
        for (int i = 0; i < n; ++i) view->record.cells[i].id = i;
    }
    // The source cell holds one bit per target. The 64-bit one is needed because shifting a plain
    // int would fail for the higher cell indices.
    void feeds(int from, int to) { view->record.cells[from].mask |= uint64_t(1) << to; }
    // Distance from the column out to the lane of cell k, positive to the left, or NaN if the cell
    // has no down connector.
    float laneOffset(LineRecorder& lines, int k) {
        const float x = view->columnLeft();
        return x - lines.downLaneX(x, view->cellTop(k) + view->cellHeight);
    }
    // Must stay declared before view: members are initialised in this order, and view is made by
    // the editor.
    Editor editor;
    QV_View_ModGraphView* view;
};

TEST(ModGraphView, ThreeCellsAreCentredWithTheColumnWiderThanTheControl) {
    GraphRig rig({0, 0, 64, 64});
    rig.cells(3);
    EXPECT_EQ(rig.view->cellTop(1), 22.0f);  // floor(cy - 10)
    EXPECT_EQ(rig.view->cellTop(2) - rig.view->cellTop(1), 30.0f);
    // The column is 120 wide and centred on x 32, so it starts at 32 - 60 = -28 and ends at 92,
    // outside the 64 wide control on both sides. Hits on the edges count, 22 to 42 down and up to
    // 92 across; one further misses.
    EXPECT_EQ(rig.view->columnLeft(), -28.0f);
    EXPECT_EQ(rig.view->cellAt({0, 22}), 1);
    EXPECT_EQ(rig.view->cellAt({92, 42}), 1);
    EXPECT_EQ(rig.view->cellAt({0, 43}), -1);
    EXPECT_EQ(rig.view->cellAt({93, 30}), -1);
    // The count is limited to 0 to 64 when it is read, so a bad record cannot lead past the cells.
    for (auto [count, shown] : {std::pair{70, 64}, {-3, 0}, {5, 5}}) {
        rig.view->record.count = count;
        EXPECT_EQ(rig.view->cellCount(), shown) << count;
    }
}

TEST(ModGraphView, SpansTakeTheLowestFreeLaneAndShareLaneSixteenWhenFull) {
    GraphRig rig;
    rig.cells(6);
    // The spans 0-3 and 1-3 overlap and need two lanes, at 15 and 30. The span 4-5 starts below
    // both, so the lane at 15 is free again.
    rig.feeds(0, 3);
    rig.feeds(1, 3);
    rig.feeds(4, 5);
    rig.feeds(2, 2);  // to itself: nothing
    LineRecorder lines;
    rig.view->draw(&lines);
    EXPECT_EQ(rig.laneOffset(lines, 0), 15.0f);
    EXPECT_EQ(rig.laneOffset(lines, 1), 30.0f);
    EXPECT_EQ(rig.laneOffset(lines, 4), 15.0f);
    EXPECT_TRUE(std::isnan(rig.laneOffset(lines, 2)));
    // Three down connectors of three segments each, with arrow lines into every target.
    EXPECT_EQ(lines.lines.size(), 9u);
    ASSERT_EQ(lines.heads.size(), 3u);
    // The arrowhead into cell 3's left edge.
    const float x = rig.view->columnLeft(), y = rig.view->cellTop(3) + 2.0f;
    // The tip touches the cell's edge 2 below its top, and the base lies 6 further out, 3 to
    // either side.
    EXPECT_EQ(lines.heads[0], (std::vector<vecT<float>>{{x, y}, {x - 6, y + 3}, {x - 6, y - 3}}));

    GraphRig full;
    full.cells(18);
    // All 17 spans end at cell 17 and so overlap just above it, which leaves no lane to reuse.
    for (int k = 0; k < 17; ++k) full.feeds(k, 17);
    LineRecorder many;
    full.view->draw(&many);
    // Counting lanes from zero, the offset is (lane + 1) * 15. Cell 14 has lane 14 at 225, while
    // cells 15 and 16 both end up in lane 16 at 255.
    EXPECT_EQ(full.laneOffset(many, 14), 15.0f * 15.0f);
    EXPECT_EQ(full.laneOffset(many, 15), 17.0f * 15.0f);
    EXPECT_EQ(full.laneOffset(many, 16), 17.0f * 15.0f);
}

TEST(ModGraphView, UpConnectorsRunRightOfTheColumnIntoTheTargetsRightEdge) {
    GraphRig rig;
    rig.cells(4);
    rig.feeds(3, 0);
    rig.feeds(3, 1);
    LineRecorder lines;
    rig.view->draw(&lines);
    const float r = rig.view->columnLeft() + rig.view->cellWidth;
    // Two feeds from one cell share the way out and the vertical run, which reaches up to the
    // farther target, and then each has its own way in: 1 + 1 + 2 = 4. The last segment stops 6
    // before the edge, where the arrowhead begins.
    ASSERT_EQ(lines.lines.size(), 4u);
    EXPECT_EQ(lines.lines[0].a.x, r);
    EXPECT_EQ(lines.lines[0].a.y, rig.view->cellTop(3) + 2.0f);
    EXPECT_EQ(lines.lines[0].b.x, r + 15.0f);
    EXPECT_EQ(lines.lines[1].b.y, rig.view->cellTop(0) + 18.0f);
    EXPECT_EQ(lines.lines[3].b.x, r + 6.0f);
}

TEST(ModGraphView, HoveredCellsConnectorsComeLastInTheHighlight) {
    GraphRig rig;
    rig.view->setColour(rig.editor.colour(0x2040A0FFu), 4);
    rig.view->setColour(rig.editor.colour(0xF0C020FFu), 5);
    rig.cells(4);
    rig.feeds(0, 2);
    rig.feeds(1, 3);
    const size_t before = rig.editor.host.invalidated.size();
    const vecT<float> inCell0{rig.view->columnLeft() + 5.0f, rig.view->cellTop(0) + 5.0f};
    EXPECT_TRUE(rig.view->mouseEnter(inCell0, 0));
    rig.view->mouseHover(inCell0, 0);
    rig.view->mouseHover(inCell0, 0);
    // Entering and hovering twice over the same cell asks for one redraw, not three.
    EXPECT_EQ(rig.editor.host.invalidated.size(), before + 1);
    LineRecorder lines;
    rig.view->draw(&lines);
    ASSERT_EQ(lines.lines.size(), 6u);
    EXPECT_EQ(lines.lines[0].rgba, 0x2040A0FFu);                        // cell 1, not hovered
    EXPECT_EQ(lines.lines[3].a.y, rig.view->cellTop(0) + 18.0f);         // cell 0 drawn after it
    EXPECT_EQ(lines.lines[3].rgba, 0xF0C020FFu);                        // cell 0 in the highlight
    EXPECT_EQ(lines.lines[5].rgba, 0xF0C020FFu);
    rig.view->mouseLeave();
    LineRecorder left;
    rig.view->draw(&left);
    ASSERT_EQ(left.lines.size(), 6u);
    for (const auto& line : left.lines) EXPECT_EQ(line.rgba, 0x2040A0FFu) << "no cell stays highlighted";
    EXPECT_EQ(rig.editor.host.invalidated.size(), before + 2);

    LogCapture log;
    EXPECT_FALSE(rig.view->wantsDoubleClick(inCell0, 0));
    EXPECT_TRUE(log.contains("NO"));
    EXPECT_FALSE(rig.view->mouseDown(inCell0, 0));
}

TEST(ModGraphView, TimerCopiesChangedRecordsAndRefusesOtherSizes) {
    GraphRig rig;
    sixCells(rig.editor.engine.graph());
    ASSERT_TRUE(rig.view->connectParameterPort(0, rig.editor.engine.getParameterInfo(kGraphRecord, false)));
    rig.view->timer();
    EXPECT_EQ(rig.view->cellCount(), 6);
    EXPECT_STREQ(rig.view->record.cells[5].name, "Mod Wheel");
    const size_t afterCopy = rig.editor.host.invalidated.size();
    rig.view->timer();
    EXPECT_EQ(rig.editor.host.invalidated.size(), afterCopy);  // same bytes, no redraw
    rig.editor.engine.graph().count = 2;
    rig.view->timer();
    EXPECT_EQ(rig.view->cellCount(), 2);
    EXPECT_EQ(rig.editor.host.invalidated.size(), afterCopy + 1);

    ASSERT_TRUE(rig.view->connectParameterPort(0, rig.editor.engine.getParameterInfo(kSmallBlock, false)));
    LogCapture log;
    // The tick repeats the refusal but the log is throttled: 102 ticks leave two lines.
    for (int tick = 0; tick < 102; ++tick) rig.view->timer();
    EXPECT_EQ(log.count("wrong parameter type for ModGraphRecord? Small Block"), 2u);
    // A refused block leaves the last good record in place.
    EXPECT_EQ(rig.view->cellCount(), 2);
}

TEST(ModGraphView, NamesWithoutTerminatorAreCutAt31) {
    GraphRig rig;
    rig.cells(1);
    // Fills the whole name, so no zero byte ends it and drawing has to stop by itself after 31
    // characters.
    std::memset(rig.view->record.cells[0].name, 'A', 32);
    LineRecorder lines;
    rig.view->draw(&lines);
    ASSERT_EQ(lines.drawnLines.size(), 1u);
    EXPECT_EQ(lines.drawnLines[0], std::string(31, 'A'));
}

}  // namespace

}  // namespace ModGraphViewTests

}  // namespace WaveEditorFixtures
