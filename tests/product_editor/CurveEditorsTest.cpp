// The curve editors of the OSC and MOD pages on the real engine: each spline editor with its curve selector strip
// on the same curve set, edits that reach the engine's curves, the MSEG's curves kept open, the wave plot drawn on
// the default patch before any note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Wavetable.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

// The strip fetches one preview every sixth tick: enough ticks for the sixteen of the oscillator.
constexpr int kTicksForAllPreviews = 16 * 6 + 12;

// One row holds what a test needs to check the same behaviour on either page, so the tests loop
// over the rows or take one by index. The strings are the control, module and parameter names that
// the lookups match literally.
struct CurvePage {
    const char* page;      // the tab
    const char* editor;    // the spline editor
    const char* strip;     // its curve selector strip
    const char* curveSet;  // the curve-set module
    const char* morph;     // what a double click on a preview sets
    int curves;
    int32_t kind;  // 0 wave curves, 1 envelope curves
};

// The order matters to the drag tests: they take row 0 as the oscillator's page and row 1 as the
// MSEG's.
const CurvePage kCurvePages[] = {
    {"OSC", "OscWave", "OscSelect", "O1Geo1", "OSC1:Pos", 16, 0},
    {"MOD", "MsegWave", "MsegSelect", "M1Geo1", "MSEG1:CMorph", 8, 1},
};

// The ASSERT macros need a void function and leave only this one when they fail. A caller that
// must stop as well has to wrap the call in ASSERT_NO_FATAL_FAILURE.
void showCurvePage(EditorHarness::Harness& harness, const char* page) {
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->selectLayerByName(page)) << page;
    harness.tick(2);
}

// A port that does not exist and a port bound to nothing both give "(none)". Two unbound ports
// therefore compare equal, so a comparison of two bindings also needs one of them checked against
// a real name.
std::string portBinding(EditorHarness::Harness& harness, QV_ViewControl& control, int port) {
    const QV_ParameterPort* record = control.getPort(port);
    return record && record->parameter ? parameterKey(*harness.engine(), *record->parameter) : "(none)";
}

// The engine's current value of a curve parameter, read as the editor reads it.
UnoSpline::Array engineCurve(EditorHarness::Harness& harness, const char* module, const char* name) {
    // This default-constructed array is what comes back when the interface, the parameter or its
    // value is missing. Check count before relying on the points.
    UnoSpline::Array curve;
    QV_View_Interface* engine = harness.host()->getViewInterface();
    QV_ParameterInfo* record = engine ? engine->findParameter(module, name) : nullptr;
    const void* value = record ? engine->getParameterValue(record->ParamID) : nullptr;
    // The value arrives as an untyped pointer, so it must really be a curve parameter's. Copying
    // the bytes makes the result a snapshot that a later edit in the engine cannot change, which
    // the before and after comparison depends on.
    if (value) std::memcpy(&curve, value, sizeof curve);
    return curve;
}

// Window points of a point of the edit curve (scale 1), through the frame the editor's controller shows it in.
vecT<float> onScreen(QV_UnorderedSplineEditor& editor, const UnoSpline::Array& curve, int index) {
    // The frame is asked for at the centre of the curve area, since the controller looks it up by
    // a position on screen.
    const QV_Rect area = editor.curveArea();
    ToolSet tools;
    const CurveFrame* frame =
        editor.editController ? editor.editController->getFrameAndTools({area.x + area.w / 2, area.y + area.h / 2}, tools)
                              : nullptr;
    // Without a frame the curve's unit square is stretched over the whole area. Screen y grows
    // downwards and curve y upwards, hence the flip: y 0.75 in an area 200 high lands 50 below its
    // top.
    if (!frame) return {area.x + curve.Points[index].XY.x * area.w, area.y + (1.0f - curve.Points[index].XY.y) * area.h};
    // The right end is searched for among all the points, so the width does not depend on the last
    // point having the largest x.
    float right = curve.Points[0].XY.x;
    for (int i = 0; i < curve.count; ++i) right = std::max(right, curve.Points[i].XY.x);
    const float width = right - curve.Points[0].XY.x;
    // A curve whose points share one x has no width; 1 is passed instead so that the mapping is
    // not given a zero extent.
    return UNO_FrameMapping::toScreen(*frame, width > 0.0f ? width : 1.0f, curve.Points[index].XY);
}

// An inner point of the curve and a pull of 40 points towards the middle of the frame.
struct Pull {
    int index;
    // Screen points, so a positive value pulls down and lowers the curve's value.
    float dy;
};
// A point above 0.5 is pulled down and any other is pulled up, so a point at the edge of the range
// is never pushed further out, where it could not move. A curve of 8 points gives index 4. With
// only 2 points the index is 1, the last point, so a truly inner point needs at least 3.
Pull innerPull(const UnoSpline::Array& curve) {
    const int index = curve.count / 2;
    return {index, curve.Points[index].XY.y > 0.5f ? 40.0f : -40.0f};
}

// The move is split into four equal steps: from y 100 to y 140 the drags go to 110, 120, 130 and
// 140, and the release repeats the end point. The closing ticks let the edit take effect before
// the caller reads the engine again.
std::string dragScript(vecT<float> from, vecT<float> to) {
    std::ostringstream script;
    script << "press " << from.x << " " << from.y << "\n";
    for (int step = 1; step <= 4; ++step)
        script << "drag " << from.x + (to.x - from.x) * float(step) / 4.0f << " "
               << from.y + (to.y - from.y) * float(step) / 4.0f << "\n";
    script << "release " << to.x << " " << to.y << "\ntick 12\n";
    return script.str();
}

// The engine's first curve of a page before and after a user pulls its middle point in the page's editor.
struct CurveDrag {
    // Borrowed from the harness, so it may be used only while the opened editor is alive.
    QV_UnorderedSplineEditor* editor = nullptr;
    int index = 0;
    UnoSpline::Array before, after;
    // Compares the point at the same index in both snapshots, which means something only if the
    // edit left the number and order of the points alone.
    float moved() const { return std::fabs(after.Points[index].XY.y - before.Points[index].XY.y); }
};

// Results go out through drag because the assertions need a void function. The starting curve has
// to be read before the script runs, as both the grab position and the later comparison come from
// it.
void dragInnerPoint(EditorHarness::Harness& harness, const CurvePage& page, CurveDrag& drag) {
    SCOPED_TRACE(page.page);
    showCurvePage(harness, page.page);
    drag.editor = dynamic_cast<QV_UnorderedSplineEditor*>(controlNamed(harness, page.editor));
    ASSERT_NE(drag.editor, nullptr);
    // The index counts from 0 and the parameter names from 1, so index 0 is the Curve1 read below.
    // On another curve the drag would change one curve while the test watched a different one.
    ASSERT_EQ(drag.editor->editCurveIndex, 0) << "the default patch opens on Curve1";
    drag.before = engineCurve(harness, page.curveSet, "Curve1");
    ASSERT_GE(drag.before.count, 2);
    const Pull pull = innerPull(drag.before);
    drag.index = pull.index;
    const vecT<float> from = onScreen(*drag.editor, drag.before, pull.index);
    // Only y changes between the two ends. An empty result from run means the script went through
    // without an error.
    ASSERT_EQ(harness.run(dragScript(from, {from.x, from.y + pull.dy})), "");
    // Read from the engine again and not from the editor, so a change seen here has left the
    // editor's own copy.
    drag.after = engineCurve(harness, page.curveSet, "Curve1");
}

TEST(ProductEditorCurves, EachSplineEditorHasAStripOnItsCurveSet) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    for (const CurvePage& page : kCurvePages) {
        SCOPED_TRACE(page.page);
        showCurvePage(harness, page.page);
        // This is 108 ticks: 96 for sixteen previews at one per six ticks, and 12 to spare. The
        // eight curves of the MOD page need only 48.
        harness.tick(kTicksForAllPreviews);
        auto* strip = dynamic_cast<QV_View_UnoSplineSelect*>(controlNamed(harness, page.strip));
        auto* editor = dynamic_cast<QV_UnorderedSplineEditor*>(controlNamed(harness, page.editor));
        ASSERT_TRUE(strip && editor);
        EXPECT_EQ(portBinding(harness, *strip, QV_View_UnoSplineSelect::kPositionsPort),
                  std::string(page.curveSet) + ":CrvPos");
        // The check above pins the strip to a named parameter, so this equality cannot pass merely
        // because both ports are unbound.
        EXPECT_EQ(portBinding(harness, *strip, QV_View_UnoSplineSelect::kPositionsPort),
                  portBinding(harness, *editor, QV_UnorderedSplineEditor::kPositionsPort));
        EXPECT_EQ(portBinding(harness, *strip, QV_View_UnoSplineSelect::kCurveMorphPort), page.morph);
        EXPECT_EQ(strip->numCurves, page.curves);
        EXPECT_EQ(strip->descriptor.curveKind, page.kind);
        EXPECT_STREQ(strip->descriptor.curveSetName, page.curveSet);
        EXPECT_EQ(strip->previews.size(), size_t(page.curves)) << "every curve's preview was fetched";
        ASSERT_GE(strip->countActive(), 2);
    }
}

TEST(ProductEditorCurves, ACurvePickedInTheStripIsTheOneTheEditorEdits) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    for (const CurvePage& page : kCurvePages) {
        SCOPED_TRACE(page.page);
        showCurvePage(harness, page.page);
        harness.tick(kTicksForAllPreviews);
        auto* strip = dynamic_cast<QV_View_UnoSplineSelect*>(controlNamed(harness, page.strip));
        auto* editor = dynamic_cast<QV_UnorderedSplineEditor*>(controlNamed(harness, page.editor));
        ASSERT_TRUE(strip && editor);
        const std::vector<int> order = strip->getSortedActiveCurves();
        ASSERT_GE(order.size(), 2u);
        // The last curve on the axis, picked where the user sees its preview.
        const int wanted = order.back();
        // If the wanted curve were already being edited, the checks after the click would hold
        // without the click doing anything.
        ASSERT_NE(editor->editCurveIndex, wanted);
        const QV_Rect preview = strip->previewRects[wanted];
        // Confirms that the middle of the preview belongs to this curve and is not covered by a
        // neighbour's. A failure further down then lies in the selection and not in the aim.
        ASSERT_EQ(strip->hitPreview({preview.x + preview.w / 2, preview.y + preview.h / 2}), wanted);
        std::ostringstream click;
        click << "press " << preview.x + preview.w / 2 << " " << preview.y + preview.h / 2 << "\nrelease "
              << preview.x + preview.w / 2 << " " << preview.y + preview.h / 2 << "\ntick 4\n";
        ASSERT_EQ(harness.run(click.str()), "");
        // The click lands in the strip alone, so the editor's index can match only if the
        // selection is passed on to it.
        EXPECT_EQ(strip->selectedCurve, wanted);
        EXPECT_EQ(editor->editCurveIndex, wanted);
    }
}

TEST(ProductEditorCurves, ADragInTheOscillatorsEditorChangesTheEnginesCurve) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    CurveDrag drag;
    ASSERT_NO_FATAL_FAILURE(dragInnerPoint(*opened.harness, kCurvePages[0], drag));
    // An equal count comes first because moved() compares points by index.
    ASSERT_EQ(drag.after.count, drag.before.count);
    EXPECT_GT(drag.moved(), 0.05f) << "the point moved in the engine's curve";
    EXPECT_FALSE(drag.after.isOpen()) << "a wave curve stays closed";
}

TEST(ProductEditorCurves, TheMsegEditorKeepsItsCurvesOpen) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    CurveDrag drag;
    ASSERT_NO_FATAL_FAILURE(dragInnerPoint(*opened.harness, kCurvePages[1], drag));
    EXPECT_EQ(drag.editor->moduleDescriptor.curveKind, 1);
    // Two points would make the dragged one an end point; three guarantee an inner one.
    ASSERT_GE(drag.before.count, 3);
    // Shows that the curve was open to begin with, so the check after the drag is about keeping it
    // open.
    EXPECT_TRUE(drag.before.isOpen());
    EXPECT_GT(drag.moved(), 0.05f) << "the drag reached the engine";
    EXPECT_TRUE(drag.after.isOpen()) << "an envelope curve stays open after an edit";
    // The editor's working copy is checked besides the engine's value, as the two are separate
    // arrays.
    EXPECT_TRUE(drag.editor->editCurve.isOpen());
}

TEST(ProductEditorCurves, TheMsegEditorLooksUpOnlyWhatItsDescriptorNames) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    // The phrase must not occur anywhere in the output gathered while opening. On failure the
    // message quotes up to 200 characters from its first occurrence; npos is replaced by 0 because
    // substr throws on a start beyond the end.
    EXPECT_EQ(opened.output.find("can't find"), std::string::npos)
        << opened.output.substr(opened.output.find("can't find") == std::string::npos ? 0
                                                                                       : opened.output.find("can't find"),
                                200);
    auto* editor = dynamic_cast<QV_UnorderedSplineEditor*>(controlNamed(*opened.harness, "MsegWave"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(portBinding(*opened.harness, *editor, QV_UnorderedSplineEditor::kGuide1Port), "M1Geo1:Guide1");
}

TEST(ProductEditorCurves, TheWavePlotIsAHorizontalPathOverTheOscillatorsPlot) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    auto* plot = dynamic_cast<QV_View_DataGraph*>(controlNamed(*opened.harness, "OscPlot"));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->graphType, QV_View_DataGraph::GraphType_HorizontalPath);
    // At least one graph must exist before entry 0 of the per-graph arrays is read.
    ASSERT_GE(plot->numGraphs, 1);
    EXPECT_GT(plot->numPoints[0], 1) << "the plot is bound to the oscillator's wave";
}

// The oscillator plot's drawn trace: its points and how far it spans from top to bottom.
struct PlotTrace {
    std::vector<vecT<float>> points;
    // Stays 0 along with an empty points list when the plot has fewer than two points to draw.
    float span = 0.0f;
};

PlotTrace plotTrace(const QV_View_DataGraph& plot) {
    PlotTrace trace;
    const int first = std::max(plot.pathStart[0], 0);
    // The count is cut to what the shared point list holds after the start: with 100 points
    // stored, a start of 90 and 64 announced, 10 are taken.
    const int count = std::min(plot.numPoints[0], int(plot.points.size()) - first);
    if (count < 2) return trace;
    trace.points.assign(plot.points.begin() + first, plot.points.begin() + first + count);
    trace.span = plot.maxY[0] - plot.minY[0];
    return trace;
}

// The comparison is exact, with no tolerance, so the same patch has to produce identical points
// each time. Two empty traces count as the same, which is why the tests check the span first.
bool sameTrace(const PlotTrace& a, const PlotTrace& b) {
    if (a.points.size() != b.points.size()) return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
    return true;
}

TEST(ProductEditorCurves, TheWavePlotShowsThePatchsWaveWithoutANoteAndFollowsEditsAndLoads) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    showCurvePage(harness, "OSC");
    auto* plot = dynamic_cast<QV_View_DataGraph*>(controlNamed(harness, "OscPlot"));
    ASSERT_NE(plot, nullptr);
    harness.tick(3);
    // No voice has played: the plot shows the default patch's wave all the same, not its empty line.
    const PlotTrace defaultWave = plotTrace(*plot);
    // A plot 100 high has to show a trace spanning more than 20, which a flat line cannot.
    EXPECT_GT(defaultWave.span, plot->getBounds().h * 0.2f) << "the plot is empty before any note";

    // The curves read as a spectrum make another wave: the plot follows the edit on the next ticks.
    QV_AudioMan& engine = *harness.engine();
    int32_t length = 0;
    const char* bytes = engine.getStateInfo(&length, false);
    ASSERT_NE(bytes, nullptr);
    // Copied with its explicit length, since the state may contain zero bytes. The copy also keeps
    // this patch independent of the engine's buffer when the state is fetched again below.
    const std::string defaultPatch(bytes, size_t(length));
    QV_View_Interface* view = harness.host()->getViewInterface();
    QV_ParameterInfo* source = view->findParameter("OSC1", "Source");
    ASSERT_NE(source, nullptr);
    const float asSpectrum = 1.0f;
    view->view_setParameter(source->ParamID, &asSpectrum);
    harness.tick(3);
    const PlotTrace spectrumWave = plotTrace(*plot);
    // Rules out an empty or flat plot, which would also differ from the default wave and pass the
    // next check.
    EXPECT_GT(spectrumWave.span, 1.0f);
    EXPECT_FALSE(sameTrace(spectrumWave, defaultWave)) << "the plot did not follow the edit";
    // Taken after the edit, so this second patch differs from the first in the oscillator's
    // source.
    bytes = engine.getStateInfo(&length, false);
    const std::string spectrumPatch(bytes, size_t(length));

    // Patch loads: each shows its own wave.
    const struct {
        const char* name;
        // The patches and traces are held by reference; the locals they refer to outlive the loop.
        const std::string& patch;
        const PlotTrace& wave;
    } loads[] = {{"the default patch", defaultPatch, defaultWave}, {"the spectrum patch", spectrumPatch, spectrumWave}};
    // The engine still holds the spectrum patch here, so loading the default one first is a real
    // change, and loading the spectrum patch after it is another. In the reverse order the first
    // load could pass with a plot that ignores loads.
    for (const auto& load : loads) {
        SCOPED_TRACE(load.name);
        ASSERT_TRUE(engine.setStateInfo(load.patch.data(), int32_t(load.patch.size()), 0));
        harness.tick(3);
        EXPECT_TRUE(sameTrace(plotTrace(*plot), load.wave)) << "the plot shows the wave of the patch before";
    }
    // With nothing changing the plot settles: reading it asks for no further update.
    const float settled = plot->lastDoUpdate;
    harness.tick(10);
    EXPECT_EQ(plot->lastDoUpdate, settled);
}

TEST(ProductEditorCurves, TheWavePlotFollowsACurveDraggedWithoutANote) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    showCurvePage(harness, "OSC");
    auto* plot = dynamic_cast<QV_View_DataGraph*>(controlNamed(harness, "OscPlot"));
    ASSERT_NE(plot, nullptr);
    harness.tick(3);
    const PlotTrace before = plotTrace(*plot);
    ASSERT_GT(before.span, plot->getBounds().h * 0.2f);
    CurveDrag drag;
    ASSERT_NO_FATAL_FAILURE(dragInnerPoint(harness, kCurvePages[0], drag));
    // Makes sure the curve really changed in the engine; otherwise an unchanged plot would say
    // nothing about whether it follows edits.
    ASSERT_GT(drag.moved(), 0.05f);
    harness.tick(3);
    EXPECT_FALSE(sameTrace(plotTrace(*plot), before)) << "the plot still shows the curve before the drag";
}

// The path the export names in its log; empty when it wrote nothing.
std::string exportedPath(const std::string& log) {
    const std::string marker = "Wavetable Export path: '";
    // The search runs from the end, so after several exports the latest path is returned. A path
    // without its closing quote counts as none.
    const size_t at = log.rfind(marker);
    if (at == std::string::npos) return {};
    const size_t start = at + marker.size();
    const size_t end = log.find('\'', start);
    return end == std::string::npos ? std::string() : log.substr(start, end - start);
}

// The largest difference between a frame of the table and the frame the curve makes.
float frameDistance(const float* frame, const UnoSpline::Array& curve) {
    // The expected frame comes from SplineExport's own sampler, so this tests which curve sits in
    // a frame and not the sampling against an independent reference.
    std::vector<float> expected(SplineExport::kFrameSize);
    SplineExport::sampleCurve(curve, expected.data());
    float distance = 0.0f;
    for (int k = 0; k < SplineExport::kFrameSize; ++k) distance = std::max(distance, std::fabs(frame[k] - expected[size_t(k)]));
    return distance;
}

TEST(ProductEditorCurves, TheExportedWavetableHoldsTheOscillatorsCurves) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    showCurvePage(harness, "OSC");
    auto* editor = dynamic_cast<QV_UnorderedSplineEditor*>(controlNamed(harness, "OscWave"));
    ASSERT_NE(editor, nullptr);
    // Takes the place of the editor's folder hook and reports success. It has to be set before the
    // export is started.
    editor->showFolder = [](const std::string&) { return true; };
    const std::vector<int> order = editor->activeCurveOrder();
    // With fewer than two active curves the first and the last would be the same, and the table's
    // two ends could not be told apart.
    ASSERT_GE(order.size(), 2u);

    editor->exportWavetable();
    const std::string path = exportedPath(harness.log());
    ASSERT_FALSE(path.empty()) << harness.log();
    QV_WavFile read;
    ASSERT_TRUE(QV_WavLoader::readWaveFile(read, path.c_str()));
    // The frame offsets and the full scan below index the table without further checks, so its
    // length has to be settled here.
    ASSERT_EQ(read.samples.numSamples, uint64_t(SplineExport::kTableSamples));
    const float* table = read.samples.channels[0];

    // Before the first curve's position every frame is that curve, from its place on every frame is the last.
    char first[16], last[16];
    // Active curves are given by index from 0, the parameters by number from 1: index 15 is read
    // as Curve16.
    std::snprintf(first, sizeof first, "Curve%d", order.front() + 1);
    std::snprintf(last, sizeof last, "Curve%d", order.back() + 1);
    const UnoSpline::Array firstCurve = engineCurve(harness, "O1Geo1", first);
    const UnoSpline::Array lastCurve = engineCurve(harness, "O1Geo1", last);
    ASSERT_GE(firstCurve.count, 2);
    ASSERT_GE(lastCurve.count, 2);
    // The position on the 0 to 100 axis serves directly as the frame number: a last curve at 75 is
    // checked at frame 75. Positions outside the axis are clamped to its ends.
    const int lastFrame = int(std::clamp(editor->positions[order.back()].position, 0.0f, 100.0f));
    EXPECT_LT(frameDistance(table, firstCurve), 1e-5f) << "frame 0 is not " << first;
    // Checks the frame where the last curve begins to hold and the final frame of the table. Frame
    // f starts at sample f times kFrameSize.
    for (int frame : {lastFrame, SplineExport::kFrameCount - 1})
        EXPECT_LT(frameDistance(table + size_t(frame) * SplineExport::kFrameSize, lastCurve), 1e-5f)
            << "frame " << frame << " is not " << last;
    // A frame of a flat -1 would pass for no curve at all.
    float lowest = 1.0f, highest = -1.0f;
    for (size_t k = 0; k < SplineExport::kTableSamples; ++k) {
        lowest = std::min(lowest, table[k]);
        highest = std::max(highest, table[k]);
    }
    EXPECT_GT(highest - lowest, 0.5f);
}

}  // namespace
