#include <gtest/gtest.h>

#include <cstring>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "tests/ObjectLibrary/SplineMorphing/MorphTestSupport.h"

using namespace UnoSpline;
using curvetest::curve;
using curvetest::hasPositions;
using morphtest::Morph;
using morphtest::Pairs;

TEST(MorphData, SetCurvesCopiesAndDerivesTheAbsoluteForm) {
    Array s = curve({{0.25f, 0.0f}, {0.75f, 1.0f}});
    s.Points[0].OV = {0.5f, 0.0f};
    auto data = std::make_unique<UNO_MorphLogic::morphData>();
    EXPECT_EQ(data->numInterConnects, 0);
    data->setCurves(s, curve({{0.0f, 0.0f}, {0.5f, 0.0f}, {2.0f, 1.0f}}));
    EXPECT_EQ(data->source, &data->sourceCopy);
    EXPECT_EQ(data->target, &data->targetCopy);
    EXPECT_FLOAT_EQ(data->sourceWidth, 0.5f);
    EXPECT_FLOAT_EQ(data->targetWidth, 2.0f);
    EXPECT_EQ(data->absoluteSource.Points[0].OV, (vecT<float>{0.5f, 0.0f}));
    EXPECT_EQ(data->absoluteSource.Points[1].IV, (vecT<float>{0.25f + 0.5f * 2.0f / 3.0f, 2.0f / 3.0f}));

    // The round trip through the absolute form keeps the relative handles.
    Array back = data->absoluteSource;
    toRelativeHandles(back);
    EXPECT_FLOAT_EQ(back.Points[0].OV.x, 0.5f);
    EXPECT_FLOAT_EQ(back.Points[1].IV.y, 2.0f / 3.0f);
    // An axis without extent gives both handles 0.5.
    Array flat = data->absoluteTarget;
    toRelativeHandles(flat);
    EXPECT_EQ(flat.Points[0].OV.y, 0.5f);
    EXPECT_EQ(flat.Points[1].IV.y, 0.5f);
}

TEST(MorphLogic, PointByPointRepeatsTheShorterCurvesLastPoint) {
    const Array s = curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    const Array t = curve({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}});
    Morph<PointByPoint_Morph> m(s, t);
    EXPECT_EQ(morphtest::pairs(*m.data), (Pairs{{0, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}}));
    EXPECT_TRUE(hasPositions(*m.at(0.5f),
                             {{0.0f, 0.0f}, {0.375f, 1.0f}, {0.75f, 0.0f}, {0.875f, 0.5f}, {1.0f, 0.0f}}));
    // The reverse direction pairs the same way round.
    Morph<PointByPoint_Morph> back(t, s);
    EXPECT_EQ(morphtest::pairs(*back.data), (Pairs{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}));
}

TEST(MorphLogic, AbsoluteHandlesMorphThroughControlPoints) {
    Array s = curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    s.Points[0].OV = {0.25f, 0.5f};
    s.Points[1].IV = {0.75f, 0.9f};
    Array t = s;
    t.Points[1].XY = {0.5f, 0.0f};
    auto data = std::make_unique<UNO_MorphLogic::morphData>();
    data->setCurves(s, t);
    PointByPoint_Morph logic(true);
    logic.set(data.get());
    logic.createInterconnections();
    Array out;
    logic.morph(out, 0.5f);
    ASSERT_TRUE(hasPositions(out, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}));
    // Control points blend in absolute coordinates and come back as fractions of the new segment's box:
    // out-handle (0.125, 0.5) and (0.125, 0) average to (0.125, 0.25), a quarter of the box (0.5, 0.5) in x.
    EXPECT_FLOAT_EQ(out.Points[0].OV.x, 0.25f);
    EXPECT_FLOAT_EQ(out.Points[0].OV.y, 0.5f);
}

TEST(MorphLogic, EndsCopyTheCurvesAndTheMiddleKeepsTheOutputTrailer) {
    Array s = curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    Array t = curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    std::strcpy(s.name, "source");
    std::strcpy(t.name, "target");
    s.MorphType = 1;
    t.loopEnd = 0.5f;
    Morph<PointByPoint_Morph> m(s, t);
    EXPECT_EQ(std::memcmp(m.at(0.0f).get(), &s, sizeof s), 0);
    EXPECT_EQ(std::memcmp(m.at(1.0f).get(), &t, sizeof t), 0);

    Array out = curve({{0.3f, 0.3f}});
    std::strcpy(out.name, "mine");
    out.MorphType = 2;
    m.logic.morph(out, 0.5f);
    EXPECT_STREQ(out.name, "mine");
    EXPECT_EQ(out.MorphType, 2);
    EXPECT_TRUE(hasPositions(out, {{0.0f, 0.5f}, {1.0f, 0.5f}}));
}

TEST(MorphLogic, ClosestPairsEndsWithEndsAndInteriorsByDistance) {
    // The target is twice as wide: source x is scaled by 2 before distances are measured.
    const Array s = curve({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.4f, 0.0f}, {0.5f, 0.5f}});
    const Array t = curve({{0.0f, 0.5f}, {0.25f, 0.0f}, {0.7f, 1.0f}, {0.8f, 0.0f}, {1.0f, 1.0f}});
    Morph<ClosestX_Morph> x(s, t);
    // Source 1 (0.2 scaled) -> target 1; source 2 (0.8) -> target 3; target 2 (0.7 -> 0.35) -> source 2.
    EXPECT_EQ(morphtest::pairs(*x.data), (Pairs{{0, 0}, {1, 1}, {2, 3}, {2, 2}, {3, 4}}));
    // The caller's curve is untouched; the target copy carries the marks of paired points.
    EXPECT_TRUE(x.data->targetCopy.Points[3].has(PointFlag::selected));
    EXPECT_FALSE(x.data->targetCopy.Points[2].has(PointFlag::selected));

    // With y weighing in, source 1 (0.2, 1) is nearer target 0 (0, 0.5) than target 1 (0.25, 0); the unpaired
    // targets 1 and 2 then find source 0 and source 3.
    Morph<ClosestXY_Morph> xy(s, t);
    EXPECT_EQ(morphtest::pairs(*xy.data), (Pairs{{0, 0}, {1, 0}, {2, 3}, {0, 1}, {3, 2}, {3, 4}}));

    // Whatever the positions, the first and last points pair with each other.
    const Array far = curve({{0.9f, 0.0f}, {0.95f, 0.0f}, {1.0f, 0.0f}});
    Morph<ClosestX_Morph> ends(far, curve({{0.0f, 0.0f}, {0.01f, 0.0f}, {5.0f, 0.0f}}));
    const Pairs p = morphtest::pairs(*ends.data);
    EXPECT_EQ(p.front(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(p.back(), (std::pair<int, int>{2, 2}));
}

TEST(MorphLogic, EasedPositionAndLoopRegion) {
    Array s = curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    Array t = s;
    s.loopStart = 0.2f, s.loopEnd = 0.4f;
    t.loopStart = 0.6f, t.loopEnd = 1.0f;
    Morph<PointByPoint_Morph> plain(s, t);
    for (float p : {0.0f, 0.25f, 0.3f, 0.9f, 1.0f}) EXPECT_EQ(plain.logic.getEasedPosition(p), p);
    float start = 0, end = 0;
    plain.logic.getLoopRegion(0.5f, start, end);
    EXPECT_FLOAT_EQ(start, 0.4f);
    EXPECT_FLOAT_EQ(end, 0.7f);

    s.easeIn = 1.0f, s.easeOut = 1.0f;
    Morph<PointByPoint_Morph> eased(s, t);
    const float e = eased.logic.getEasedPosition(0.25f);
    EXPECT_LT(e, 0.25f);
    EXPECT_GT(e, 0.0f);
    EXPECT_NEAR(eased.logic.getEasedPosition(0.5f), 0.5f, 1e-3f);
    EXPECT_GT(eased.logic.getEasedPosition(0.75f), 0.75f);
    // morphEased is morph at the eased position.
    EXPECT_TRUE(hasPositions(*eased.at(e), curvetest::positions([&] {
        Array out;
        eased.logic.morphEased(out, 0.25f);
        return out;
    }())));
}

TEST(MorphLogic, PrepareMovesAnchorsToTheirMorphVectorsAndSpacesTheRest) {
    Array s = curve({{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.0f}, {0.6f, 1.0f}, {1.0f, 0.0f}});
    Morph<ClosestX_Morph> unchanged(s, s);
    EXPECT_EQ(std::memcmp(&unchanged.data->preparedSource, &unchanged.data->sourceCopy, sizeof(Array)), 0);

    // Point 2 moves to (0.6, 0.5): point 1 keeps its share of the way from point 0; the last point becomes an
    // anchor at its own place, and point 3 keeps its share of the way between the two.
    s.Points[2].flags |= PointFlag::hasMorphVector;
    s.Points[2].MV = {0.6f, 0.5f};
    Morph<ClosestX_Morph> moved(s, s);
    EXPECT_TRUE(hasPositions(moved.data->preparedSource,
                             {{0.0f, 0.0f}, {0.3f, 1.0f}, {0.6f, 0.5f}, {0.6f + 0.2f * 0.4f / 0.6f, 1.0f}, {1.0f, 0.0f}}));
    EXPECT_EQ(moved.data->sourceCopy.Points[4].MV, (vecT<float>{1.0f, 0.0f}));
}

TEST(MorphLogic, WithoutDataNothingHappens) {
    PointByPoint_Morph logic;
    Array out = curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    logic.createInterconnections();
    logic.morph(out, 0.5f);
    EXPECT_FALSE(logic.isReady());
    EXPECT_EQ(logic.source(), nullptr);
    EXPECT_EQ(out.count, 2);
}
