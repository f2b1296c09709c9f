// The editing-tool interface: every class's cursor and help text per element, the constant answers, and the
// calling contract a controller keeps (element setters, press snapshot, axis lock, snapping, travel, clicks).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/SplineToolDriver.h"

namespace {

// Answers as the row of one tool class; stands for the classes whose behaviour lives elsewhere.
class ClassProbe : public Abstract_UNO_Edit {
public:
    explicit ClassProbe(UNO_ToolClass c) : class_(c) {}

protected:
    // The probe's only override, so any difference between two probes' answers comes from the base
    // class code reading this value.
    UNO_ToolClass toolClass() const override { return class_; }

private:
    UNO_ToolClass class_;
};

// One expected answer, matched to a tool by its name string. A tool and region that no row names
// must give the plain arrow and no help text, so a new tool class needs rows here only for the
// regions where it answers something else.
struct CursorRow {
    const char* tool;
    // Regions that share the same cursor and help; Paint has two rows because its answer on region
    // 0 differs from the one on 1 and 4.
    std::vector<int> regions;
    const char* cursor;
    const char* help;
};

// Asks each tool about each region and compares with the table, so the silent combinations are
// checked as strictly as the listed ones.
TEST(SplineToolContract, CursorAndHelpTextPerClassAndRegion) {
    using C = UNO_ToolClass;
    UNO_SharedTools shared;
    // The same class answers differently by mode: 0 must match the Select rows, while 2 has no row
    // and must fall back to the defaults. The shared rectangle keeps the mode it was built with
    // and is expected to answer as HSelect.
    UNO_SelectionRectangle rectangle, oddMode;
    rectangle.mode = 0;
    oddMode.mode = 2;
    // The two flags select among three cursors; with neither set the tool has no row and must give
    // the defaults.
    UNO_Region_Tool both, startOnly, endOnly, neither;
    both.moveStart = both.moveEnd = true;
    startOnly.moveStart = true;
    endOnly.moveEnd = true;
    // Borrows the tool: the objects above and the probes vector own them and must outlive the
    // list.
    struct Tool {
        const char* name;
        const Abstract_UNO_Edit* tool;
    };
    std::vector<std::unique_ptr<ClassProbe>> probes;
    const C probed[] = {C::Base, C::Paint, C::PointHandle, C::HandleRotate, C::SegmentL, C::SegmentLpointy,
                        C::SegmentLsharp, C::SegmentSsharp, C::SegmentS, C::SegmentQ, C::SegmentCut, C::PointAdd,
                        C::Scale, C::LinWarp, C::Warp, C::ExpLogWarp, C::Multiply, C::ExpoForm, C::Rotate,
                        C::PointSplit, C::Pinch, C::Function, C::MorphVector, C::GridBased};
    // Runs parallel to the array above, index by index, so both must be changed together. These
    // strings are also the lookup keys into the rows: a misspelt name finds no row, and the
    // defaults are then expected of that tool. Base, Pinch, Function, MorphVector and GridBased
    // have no row on purpose of the lookup: they must answer with the defaults.
    const char* probeNames[] = {"Base", "Paint", "PointHandle", "HandleRotate", "Segment_L", "Segment_Lpointy",
                                "Segment_Lsharp", "Segment_Ssharp", "Segment_S", "Segment_Q", "Segment_Cut",
                                "PointAdd", "Scale", "LinWarp", "Warp", "ExpLogWarp", "Multiply", "ExpoForm",
                                "Rotate", "pointSplit", "Pinch", "Function", "MorphVector", "GridBased"};
    for (C c : probed) probes.push_back(std::make_unique<ClassProbe>(c));
    std::vector<Tool> tools = {{"Point", &shared.pointTool},     {"HSelect", &shared.selectionRectangle},
                               {"Select", &rectangle},           {"OddSelectMode", &oddMode},
                               {"P2P", &shared.p2pSelector},     {"RegionBoth", &both},
                               {"RegionStart", &startOnly},      {"RegionEnd", &endOnly},
                               {"RegionNeither", &neither}};
    for (size_t i = 0; i < probes.size(); ++i) tools.push_back({probeNames[i], probes[i].get()});

    // Texts are compared exactly, including case: Paint's help starts with a small "click", unlike
    // the others.
    const CursorRow rows[] = {
        {"Point", {0}, "UnoSplineWave.Arrow", "Click & drag: Move points (multiple if selected)."},
        {"HSelect", {4}, "UnoSplineWave.ArrowHSelect",
         "Click & drag: Select points horizontally. With Shift: Add more points. Click only: Deselect all."},
        {"Select", {4}, "UnoSplineWave.ArrowSelect",
         "Click & drag: Select points in rectangle. With Shift: Add more points. Click only: Deselect all."},
        {"P2P", {4}, "System.PointingHand",
         "Click & drag: Select from point to point. With Shift: Add more points. Click only: Deselect all."},
        {"RegionBoth", {5}, "System.OpenHand", "Click & drag: Move Loop Region."},
        {"RegionStart", {5}, "UnoSplineWave.MoveRegionLeft", "Click & drag: Move Loop Start."},
        {"RegionEnd", {5}, "UnoSplineWave.MoveRegionRight", "Click & drag: Move Loop End."},
        {"Paint", {0}, "UnoSplineWave.Arrow", "click & drag: Move points (multiple if selected)."},
        {"Paint", {1, 4}, "UnoSplineWave.Paint", "click & drag: Paint freeform curve"},
        {"PointHandle", {0}, "System.PointingHand", "Click & drag: Move bezier handle to change curvature."},
        {"HandleRotate", {0}, "UnoSplineWave.HandleRotate",
         "Click & drag: Rotate point handles (multiple if selected)."},
        {"Segment_L", {1}, "UnoSplineWave.Curve_L", "Click & drag: Change curvature in L-shape."},
        {"Segment_Lpointy", {1}, "UnoSplineWave.Curve_Lpointy", "Click & drag: Change curvature in pointy L-shape."},
        {"Segment_Lsharp", {1}, "UnoSplineWave.Curve_Lsharp", "Click & drag: Change curvature in sharp L-shape."},
        {"Segment_Ssharp", {1}, "UnoSplineWave.Curve_Ssharp", "Click & drag: Change curvature in sharp S-shape."},
        {"Segment_S", {1}, "UnoSplineWave.Curve_S", "Click & drag: Change curvature in S-shape."},
        {"Segment_Q", {1}, "System.PointingHand", "Click & drag: Change curvature in quadric shape."},
        {"Segment_Cut", {1}, "UnoSplineWave.CutSegment", "Click: Split segment with new point."},
        {"PointAdd", {4}, "UnoSplineWave.AddPoints", "Click & drag: Add new points."},
        {"Scale", {0}, "UnoSplineWave.Scale",
         "Click & drag: Scale selected Segments using leftmost, rightmost, highest and lowest points."},
        {"LinWarp", {0}, "UnoSplineWave.WarpLinear", "Click & drag: Warp (linear) selection (all if unselected)."},
        {"Warp", {0}, "UnoSplineWave.WarpCubic", "Click & drag: Warp (cubic) selection (all if unselected)."},
        {"ExpLogWarp", {0}, "UnoSplineWave.WarpExpo",
         "Click & drag: Warp (exponential) selection (all if unselected)."},
        {"Multiply", {0}, "UnoSplineWave.Multiply",
         "Click & drag horizontally: Clone selection. With Option: Clone & Place"},
        {"ExpoForm", {0, 1}, "UnoSplineWave.ExpoForm", "Click & drag: Exponentially Form selection or segments."},
        {"Rotate", {0}, "UnoSplineWave.Rotate", "Click & drag horizontally: Rotate selection (all if unselected)."},
        {"pointSplit", {0}, "UnoSplineWave.SplitPoints",
         "Click & drag up: Split point in two and then move them apart horizontally"},
    };

    for (const Tool& tool : tools) {
        // The rows use regions 0, 1, 4 and 5; running from -1 to 6 also covers the unlisted ones
        // between them and a value beyond either end.
        for (int region = -1; region <= 6; ++region) {
            const char* cursor = "System.Arrow";
            const char* help = nullptr;
            for (const CursorRow& row : rows) {
                // Compares contents through std::string; comparing the two char pointers would
                // only compare addresses.
                if (std::string(row.tool) != tool.name) continue;
                // There is no early exit, so the last matching row would win. That stays harmless
                // while no two rows of one tool share a region.
                for (int r : row.regions)
                    if (r == region) {
                        cursor = row.cursor;
                        help = row.help;
                    }
            }
            // A marker that no row expects, so a tool that returns without writing the cursor
            // fails the check below.
            const char* gotCursor = "unset";
            const char* gotHelp = tool.tool->getCursorAndHelp(region, gotCursor);
            EXPECT_STREQ(gotCursor, cursor) << tool.name << " region " << region;
            // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so a
            // tool without help must return null.
            EXPECT_STREQ(gotHelp, help) << tool.name << " region " << region;
        }
    }
}

// Packs eleven yes/no answers per tool into one string, so a failure shows the whole row at once.
// Point's "10001011101", for example, reads: points, selected points, reserved 12, axis lock,
// restores on drag and snaps drag are true, the rest false.
TEST(SplineToolContract, ConstantAnswersPerClass) {
    using C = UNO_ToolClass;
    UNO_SharedTools shared;
    ClassProbe base(C::Base), handle(C::PointHandle), cut(C::SegmentCut), function(C::Function),
        morph(C::MorphVector), pinch(C::Pinch), expo(C::ExpoForm);
    // Columns: points, segments, handles, morph vectors, selected points, empty area, reserved 12, axis lock,
    // restores on drag, snaps press, snaps drag.
    struct Row {
        const char* name;
        const Abstract_UNO_Edit* tool;
        // The digits follow the order of the array in constantAnswers; reordering that array means
        // rewriting each string here.
        const char* answers;
    } rows[] = {
        {"Base", &base, "00000001100"},           {"Point", &shared.pointTool, "10001011101"},
        {"Selection", &shared.selectionRectangle, "00000110100"},
        {"P2P", &shared.p2pSelector, "00000110100"},
        {"Region", &shared.regionTool, "00000011101"},
        {"PointHandle", &handle, "00100011000"},  {"SegmentCut", &cut, "01000000010"},
        {"Function", &function, "00000001100"},   {"MorphVector", &morph, "00010011000"},
        {"Pinch", &pinch, "00000110101"},         {"ExpoForm", &expo, "01000110101"},
    };
    for (const Row& row : rows) {
        const Abstract_UNO_Edit& t = *row.tool;
        EXPECT_EQ(constantAnswers(t), row.answers) << row.name;
        // These three queries must be false for each tool listed, so they are checked here instead
        // of taking a column in the string.
        EXPECT_FALSE(t.reservedQuery8() || t.reservedQuery10() || t.reservedQuery11()) << row.name;
    }
}

// Writes down every call it gets; its drag reads point 1 of the curve and then moves it.
class RecordingTool : public Abstract_UNO_Edit {
public:
    // The answers the driver asks for, left open so that a test can switch them between gestures.
    // The defaults restore the curve before each drag, accept the axis lock, snap nothing and let
    // a click go on to its release.
    bool restores = true, axisLock = true, snapsPress = false, snapsDragging = false, clickEnds = false;
    std::string calls;

    bool restoresOnDrag() const override { return restores; }
    bool honoursAxisLock() const override { return axisLock; }
    bool snapsMouseDown() const override { return snapsPress; }
    bool snapsDrag() const override { return snapsDragging; }
    void setModifiers(bool s, bool o) override {
        // Passes the modifiers on to the base class as well as logging them. The two element
        // setters below only log, so the base class never learns which element was hit.
        Abstract_UNO_Edit::setModifiers(s, o);
        add("mods(%d,%d)", int(s), int(o));
    }
    void setPointIndex(int i) override { add("point(%d)", i); }
    void setSegment(int a, int b, float t) override { add("segment(%d,%d,%.2f)", a, b, double(t)); }
    bool mouseDown(vecT<float> p) override { return add("down(%.3f,%.3f)", double(p.x), double(p.y)); }
    bool mouseDrag(vecT<float> p) override {
        // Logs the height before changing it, which shows what the driver handed over: 0.50 at
        // each step if the curve was restored, 0.50 and then 0.75 if the previous step's change
        // was kept.
        add("drag(%.3f,%.3f) saw %.2f", double(p.x), double(p.y), double(curve->Points[1].XY.y));
        curve->Points[1].XY.y += 0.25f;
        return true;
    }
    bool mouseMovedBy(float x, float y) override { return add("moved(%.3f,%.3f)", double(x), double(y)); }
    bool mouseClicked() override {
        add("clicked");
        // True makes the driver end the gesture here, so mouseUp is never called.
        return clickEnds;
    }
    bool mouseUp(vecT<float> p) override { return add("up(%.3f,%.3f)", double(p.x), double(p.y)); }

private:
    // Appends one entry, with a space between entries, and returns true so that callers can use it
    // as their own result. As a non-template it wins overload resolution for a single argument,
    // which is what ends the call from the template below; without it that call would pick the
    // template again and recurse without end.
    bool add(const char* text) {
        calls += calls.empty() ? text : std::string(" ") + text;
        return true;
    }
    template <typename... A>
    bool add(const char* format, A... values) {
        // snprintf cuts an entry that does not fit instead of writing past the buffer; a longer
        // format needs a larger one, or its log text is shortened.
        char text[96];
        std::snprintf(text, sizeof(text), format, values...);
        return add(text);
    }
};

// Follows four gestures on one tool and one curve, so state carries over: the log is cleared
// between them, and clickEnds stays true once set.
TEST(SplineToolContract, ClickReleaseAndPressSnapshot) {
    // Frame 400 x 100 pixels over curve x 0..1: mouse (100, 50) is curve (0.25, 0.5).
    UnoSpline::Array curve = SplineCurves::make({{0, 0}, {0.5f, 0.5f}, {1, 0}});
    RecordingTool tool;
    SplineToolDriver driver(tool, curve);

    // Pixel y counts downwards, so 90 of 100 becomes curve height 0.1. That is clear of the curve,
    // hence no element setter between the modifiers and the press.
    driver.press({100, 90}, true, false);
    driver.release({100, 90});
    EXPECT_EQ(tool.calls, "mods(1,0) down(0.250,0.100) clicked up(0.250,0.100)");

    tool.calls.clear();
    tool.clickEnds = true;
    // This pixel is exactly point 1 at (0.5, 0.5), so its index must reach the tool before
    // mouseDown does.
    driver.press({200, 50});
    driver.release({200, 50});
    EXPECT_EQ(tool.calls, "mods(0,0) point(1) down(0.500,0.500) clicked");

    // Each drag step starts from the curve as it was at the press...
    tool.calls.clear();
    // clickEnds is still true, yet the release arrives: after a drag the driver does not ask about
    // a click. Travel is counted from the press, not from the previous step: x gives (140 - 100) /
    // 200 = 0.2, then (180 - 100) / 200 = 0.4, and y gives (90 - 70) / 200 = 0.1 both times.
    driver.press({100, 90});
    driver.drag({140, 70});
    driver.drag({180, 70});
    driver.release({180, 70});
    EXPECT_EQ(tool.calls,
              "mods(0,0) down(0.250,0.100) drag(0.350,0.300) saw 0.50 moved(0.200,0.100) "
              "drag(0.450,0.300) saw 0.50 moved(0.400,0.100) up(0.450,0.300)");
    // Two drags each added 0.25, but the second started from the restored 0.5, so only one
    // addition remains.
    EXPECT_FLOAT_EQ(curve.Points[1].XY.y, 0.75f);

    // ...unless the tool keeps its own changes.
    curve.Points[1].XY.y = 0.5f;
    tool.restores = false;
    tool.calls.clear();
    driver.press({100, 90});
    driver.drag({140, 70});
    driver.drag({180, 70});
    EXPECT_NE(tool.calls.find("saw 0.50"), std::string::npos);
    EXPECT_NE(tool.calls.find("saw 0.75"), std::string::npos);
    // Without restoring, both additions stay: 0.5 + 0.25 + 0.25.
    EXPECT_FLOAT_EQ(curve.Points[1].XY.y, 1.0f);
}

// Runs the same mouse path in each case, so the expected logs differ only through the lock and the
// snapping flags. Unlocked and unsnapped, it is (0.3, 0.9), (0.4, 0.7), (0.45, 0.6) in curve
// units, with a travel of 0.2 and -0.1.
TEST(SplineToolContract, AxisLockAndSnapping) {
    UnoSpline::Array curve = SplineCurves::make({{0, 0}, {0.5f, 0.5f}, {1, 0}});
    RecordingTool tool;
    SplineToolDriver driver(tool, curve);
    UNO_Grid_NormalizedAdjustable grid;
    // The driver keeps only this pointer, and without a grid it passes raw positions even to a
    // tool that asks for snapping. The expected values fit quarter steps: 0.3 goes to 0.25, 0.9 to
    // 1, 0.4 to 0.5 and 0.7 to 0.75. Travel stays unsnapped.
    driver.grid = &grid;

    struct Case {
        bool allowX, allowY, axisLock, snapsPress, snapsDragging;
        // The log after the modifiers entry, which is the same in each case and is added at the
        // comparison.
        const char* calls;
    } cases[] = {
        // Horizontal lock: x stays at the press and its travel is 0 (travel y is positive upwards).
        {false, true, true, false, false,
         "down(0.300,0.900) drag(0.300,0.700) saw 0.50 moved(0.000,-0.100) up(0.300,0.600)"},
        {true, false, true, false, false,
         "down(0.300,0.900) drag(0.400,0.900) saw 0.50 moved(0.200,0.000) up(0.450,0.900)"},
        // A tool that ignores the lock sees the pointer.
        {false, true, false, false, false,
         "down(0.300,0.900) drag(0.400,0.700) saw 0.50 moved(0.200,-0.100) up(0.450,0.600)"},
        // Snapping: the press only when asked, drags when either asks, the release never.
        {true, true, true, true, false,
         "down(0.250,1.000) drag(0.500,0.750) saw 0.50 moved(0.200,-0.100) up(0.450,0.600)"},
        {true, true, true, false, true,
         "down(0.300,0.900) drag(0.500,0.750) saw 0.50 moved(0.200,-0.100) up(0.450,0.600)"},
    };
    for (const Case& c : cases) {
        driver.allowX = c.allowX;
        driver.allowY = c.allowY;
        tool.axisLock = c.axisLock;
        tool.snapsPress = c.snapsPress;
        tool.snapsDragging = c.snapsDragging;
        // The previous case's drag left the point at 0.75, and the press snapshot would carry that
        // into this case, so "saw 0.50" needs the reset.
        curve.Points[1].XY.y = 0.5f;
        tool.calls.clear();
        // Starts well above the curve, so no element setter appears in the log.
        driver.press({120, 10});
        driver.drag({160, 30});
        driver.release({180, 40});
        EXPECT_EQ(tool.calls, std::string("mods(0,0) ") + c.calls);
    }
}

}  // namespace
