// The curve selector strip's values, previews and layout: what the ports take and refuse, how previews are
// fetched and built, and where the previews go.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/Selector/SelectorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SelectorFixtures {

TEST(SelectorStrip, TypeRecordMakesTheStrip) {
    const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find("UnoSplineSelect");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->create, nullptr);
    EXPECT_EQ(record->defaultWidth, 200.0f);
    EXPECT_EQ(record->defaultHeight, 16.0f);
    EXPECT_EQ(record->flags, 0x1700u);
    std::unique_ptr<QV_ViewControl> made(record->create(nullptr, {0, 0, 200, 16}));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getTypeName(), "UnoSplineSelect");
    EXPECT_TRUE(made->wantsTimer());
    EXPECT_EQ(made->getNumPorts(), 4);
    EXPECT_STREQ(made->getColourName(9), "PreviewHighlight");
    EXPECT_STREQ(made->getGraphicName(6), "CurveHighlightSml");
    QV_View_Property attributes[iView_PropertyInterface::kMaxProperties];
    ASSERT_EQ(made->getAttributeNames(attributes), 17);
    EXPECT_STREQ(attributes[2].name, "Legend Divisions");
    EXPECT_EQ(attributes[2].kind, QV_View_Property::kInteger);
    EXPECT_STREQ(attributes[16].name, "Preview Margin Y");
}

TEST(SelectorStrip, FreshStripHasTwoCurvesAndNoSelection) {
    SelectorEditor editor(false);
    QV_View_UnoSplineSelect& s = *editor.strip;
    EXPECT_EQ(s.numCurves, 32);
    EXPECT_EQ(s.getSortedActiveCurves(), (std::vector<int>{0, 1}));
    EXPECT_EQ(s.entries[1].position, 100.0f);
    EXPECT_EQ(s.selectedCurve, -1);
    EXPECT_EQ(s.requestedCurve, -1);
    // Without a descriptor no curve parameter is found: nothing is fetched, nothing is logged.
    LogCapture log;
    editor.ticks(20);
    EXPECT_TRUE(s.previews.empty());
    EXPECT_EQ(log.text(), "");
}

TEST(SelectorStrip, ListValuesSizeSelectionAndRefusals) {
    SelectorEditor editor;
    QV_View_UnoSplineSelect& s = *editor.strip;
    EXPECT_EQ(s.numCurves, 8);
    {
        // Exactly eight entries are read: the sanitizer would catch a read past this 64-byte value.
        std::vector<QV_CurvePosition> list(8);
        list[2] = {10, 1 | 2};
        list[5] = {70, 1 | 2};
        list[6] = {90, 1};
        LogCapture log;
        s.setParameterValue(1, list.data());
        EXPECT_TRUE(log.contains("QV_View_UnoSplineSelect::setParameterValue numSelected > 1"));
        EXPECT_EQ(s.selectedCurve, 5);
        EXPECT_EQ(s.entries[2].flags, 1);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(s.needsRefresh[k], 1);
    }
    // A list of fewer than two curves is shown with slots 0 and 1; that is not sent.
    editor.deliver({40});
    EXPECT_EQ(s.getSortedActiveCurves(), (std::vector<int>{1, 0}));
    EXPECT_EQ(editor.engine.sentTo(editor.engine.positionsId), 0u);
    // The strip sends its whole list, 64 bytes for eight slots.
    s.selectCurve(1);
    s.sendPositions();
    const std::vector<QV_CurvePosition> sent = editor.engine.positions();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[1].flags, 1 | 2);
    EXPECT_EQ(editor.engine.texts[size_t(editor.engine.positionsId)].size(), 65u);

    // A descriptor without its magic is refused, the old copy kept.
    QV_ModuleDescriptor wrong = descriptor(1);
    wrong.magic = 0;
    LogCapture log;
    s.setParameterValue(0, &wrong);
    EXPECT_TRUE(log.contains("QV_View_UnoSplineSelect::setParameterValue Port 0 is not an ModuleDescriptor"));
    EXPECT_EQ(s.descriptor.curveKind, 0);
    EXPECT_EQ(std::string(s.descriptor.curveSetName), "O1Geo1");
}

TEST(SelectorStrip, PreviewsArriveOnePerSixthTickThenStaleOnesInABatch) {
    SelectorEditor editor;
    QV_View_UnoSplineSelect& s = *editor.strip;
    std::vector<size_t> sizes;
    for (int t = 0; t < 13; ++t) {
        s.timer();
        sizes.push_back(s.previews.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3}));
    editor.ticks(6 * 8);
    ASSERT_EQ(s.previews.size(), 8u);
    // Slot 3's curve changed in the engine: a 'G' message fetches every stale slot in the next tick.
    editor.engine.store(editor.engine.curveIds[3], wave(5, 0.0f));
    s.receiveMessage(nullptr, QV_Message_PresetChanged, 0, nullptr);
    s.timer();
    EXPECT_GT(s.previews[3].size(), 2u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s.needsRefresh[k], 0);
    EXPECT_EQ(s.requestedCurve, 7);
    EXPECT_EQ(s.refreshCountdown, 10);
}

TEST(SelectorStrip, TheSelectedCurveFollowsTheEngineUntilANewDescriptorNamesOtherCurves) {
    SelectorEditor editor;
    QV_View_UnoSplineSelect& s = *editor.strip;
    editor.deliver({0, 50, 100}, 1);
    editor.ticks(6 * 8 + 24);
    ASSERT_EQ(s.previews.size(), 8u);
    ASSERT_EQ(s.selectedCurve, 1);
    // Each edit in the engine shows within six ticks, the curve port staying bound to the same curve.
    for (const UnoSpline::Array& edit : {wave(5, 0.0f), line(0.3f, 0.7f), wave(7, 1.0f)}) {
        editor.engine.store(editor.engine.curveIds[1], edit);
        std::vector<vecT<float>> expected;
        QV_View_UnoSplineSelect::buildPreview(edit, expected);
        editor.ticks(6);
        EXPECT_EQ(s.previews[1], expected);
        EXPECT_EQ(s.getPort(QV_View_UnoSplineSelect::kRenderCurvePort)->parameter,
                  editor.engine.getParameterInfo(editor.engine.curveIds[1], false));
    }
    // A descriptor naming a curve set the engine lacks: the old set's curves are no longer fetched.
    const std::vector<vecT<float>> before = s.previews[1];
    QV_ModuleDescriptor other = descriptor();
    copyField(other.curveSetName, 8, "O1Geo2");
    s.setParameterValue(QV_View_UnoSplineSelect::kDescriptorPort, &other);
    editor.engine.store(editor.engine.curveIds[1], wave(5, 2.0f));
    editor.ticks(12);
    EXPECT_EQ(s.previews[1], before);
}

TEST(SelectorStrip, WrongCurveOnTheCurvePortKeepsTheOldPreview) {
    SelectorEditor editor;
    QV_View_UnoSplineSelect& s = *editor.strip;
    s.timer();
    ASSERT_EQ(s.requestedCurve, 0);
    const std::vector<vecT<float>> before = s.previews[0];
    UnoSpline::Array bad = wave(6, 1.0f);
    bad.magic = 0x12345678;
    s.needsRefresh[0] = 1;
    LogCapture log;
    s.setParameterValue(2, &bad);
    EXPECT_TRUE(log.contains("QV_UnorderedSplineEditor::setParameterValue Port 2 is not an Unordered Spline"));
    EXPECT_EQ(s.needsRefresh[0], 0);
    ASSERT_EQ(s.previews[0].size(), before.size());
    EXPECT_EQ(s.previews[0][1].y, before[1].y);
}

TEST(SelectorStrip, CurveNameFormatsAreBoundedAndTheModuleNameIsReadAsSevenCharacters) {
    struct Case {
        const char* format;
        bool fetches;
    };
    const Case cases[] = {{"Curve%d", true}, {"%s%d", false}, {"Curve%d%d", false}, {"Curve%n", false},
                          {"Curve", false},  {"%x", false}};
    for (const Case& c : cases) {
        SelectorEditor editor;
        QV_ModuleDescriptor d = descriptor(0, c.format);
        LogCapture log;
        editor.strip->setParameterValue(0, &d);
        editor.ticks(7);
        EXPECT_EQ(editor.strip->previews.size(), c.fetches ? 2u : 0u) << c.format;
        EXPECT_EQ(log.count("curve name format refused"), c.fetches ? 0u : 1u) << c.format;
    }
    // A module name that fills its eight bytes without a terminator is cut to seven characters.
    SelectorEditor editor;
    QV_ModuleDescriptor d = descriptor();
    std::memcpy(d.curveSetName, "O1Geo1XY", 8);
    editor.strip->setParameterValue(0, &d);
    editor.ticks(7);
    EXPECT_TRUE(editor.strip->previews.empty());
}

// --- Preview polylines.

TEST(SelectorPreview, ChordHandlesGiveExactlyThePoints) {
    UnoSpline::Array curve;
    curve.count = 3;
    curve.Points[0].XY = {0.0f, 0.0f};
    curve.Points[1].XY = {0.5f, 1.0f};
    curve.Points[2].XY = {2.0f, 0.25f};
    std::vector<vecT<float>> out;
    QV_View_UnoSplineSelect::buildPreview(curve, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].x, 0.25f);
    EXPECT_EQ(out[1].y, 1.0f);
    EXPECT_EQ(out[2].x, 1.0f);
    EXPECT_EQ(out[2].y, 0.25f);
}

TEST(SelectorPreview, CurvedSegmentsAreCutByTheirWidth) {
    // One curved segment of the given width, then a straight one to x = 1; a rise of 100 keeps every subdivision
    // point clear of the simplification's tolerance.
    for (const auto& [width, interior] : {std::pair{0.1f, 5u}, std::pair{0.5f, 15u}}) {
        UnoSpline::Array curve;
        curve.count = 3;
        curve.Points[0].XY = {0.0f, 0.0f};
        curve.Points[0].OV = {0.0f, 1.0f};
        curve.Points[1].XY = {width, 100.0f};
        curve.Points[1].IV = {1.0f, 1.0f};
        curve.Points[2].XY = {1.0f, 0.0f};
        std::vector<vecT<float>> out;
        QV_View_UnoSplineSelect::buildPreview(curve, out);
        EXPECT_EQ(out.size(), interior + 3u) << width;
        // The point halfway along the Bezier (t = 1/2 is a subdivision point for both widths).
        const float midX = width * 0.5f, midY = 100.0f * 0.875f;
        bool found = false;
        for (const vecT<float>& p : out)
            found = found || (std::fabs(p.x - midX) < 1e-5f && std::fabs(p.y - midY) < 1e-3f);
        EXPECT_TRUE(found) << width;
    }
}

TEST(SelectorPreview, ZeroWidthAndEmptyCurvesGiveNoNaN) {
    UnoSpline::Array flat = SelectorFixtures::wave(4, 0.0f);
    for (int i = 0; i < 4; ++i) flat.Points[i].XY.x = 0.5f;
    UnoSpline::Array empty;
    empty.count = 0;
    for (const UnoSpline::Array* curve : {&flat, &empty}) {
        std::vector<vecT<float>> out;
        QV_View_UnoSplineSelect::buildPreview(*curve, out);
        ASSERT_FALSE(out.empty());
        for (const vecT<float>& p : out) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

// --- Layout and animation.

TEST(SelectorLayout, TenCurvesInANarrowRowSitSideBySide) {
    SelectorEditor editor(true, {0, 0, 200, 140});
    QV_View_UnoSplineSelect& s = *editor.strip;
    std::vector<float> at;
    for (int i = 0; i < 8; ++i) at.push_back(float(i) * 10.0f);
    editor.deliver(at);
    s.numCurves = 10;
    s.entries[8] = {80, 1};
    s.entries[9] = {90, 1};
    s.layoutPreviews({0, 50, 200, 50});
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(s.targetWidth[j], 100.0f);
        EXPECT_NEAR(s.targetX[j], float(j) * 100.0f / 9.0f, 1e-4f) << j;
        EXPECT_EQ(s.previewRects[j].y, 50.0f);
        EXPECT_EQ(s.previewRects[j].w, 100.0f);  // the starting width, clamped into the allowed widths
    }
}

TEST(SelectorLayout, OverlappingPreviewsAreSpreadInsideTheBounds) {
    // The band runs from 50 to 550: six units are 30 pixels.
    struct Case {
        float a, b;
    };
    for (const Case c : {Case{40, 46}, Case{0, 6}, Case{94, 100}}) {
        SelectorEditor editor;
        QV_View_UnoSplineSelect& s = *editor.strip;
        editor.deliver({c.a, c.b});
        s.layout();
        EXPECT_FLOAT_EQ(s.dots[1].x - s.dots[0].x, 30.0f);
        EXPECT_NEAR(s.targetX[1] - s.targetX[0], 100.0f, 1e-3f) << c.a;
        EXPECT_GE(s.targetX[0], 0.0f);
        EXPECT_LE(s.targetX[1], 500.0f);
    }
    // Previews that do not overlap stay under their dots.
    SelectorEditor editor;
    editor.deliver({10, 60});
    editor.strip->layout();
    EXPECT_FLOAT_EQ(editor.strip->targetX[0], 50.0f + 50.0f - 50.0f);
    EXPECT_FLOAT_EQ(editor.strip->targetX[1], 50.0f + 300.0f - 50.0f);
}

TEST(SelectorLayout, AnimationHalvesTheDistanceAndSnapsBelowHalfAPixel) {
    SelectorEditor editor(false);
    QV_View_UnoSplineSelect& s = *editor.strip;
    s.previewRects[0] = {0, 0, 100, 10};
    s.targetX[0] = 100.0f;
    s.targetWidth[0] = 100.0f;
    std::vector<float> steps;
    while (s.animatePreviews()) steps.push_back(s.previewRects[0].x);
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0], 50.0f);
    EXPECT_FLOAT_EQ(steps[7], 99.609375f);
    EXPECT_EQ(steps[8], 100.0f);
}

}  // namespace SelectorFixtures
