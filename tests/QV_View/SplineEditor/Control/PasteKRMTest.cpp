// Pasting module-file text into the edited curve: through the editor's import handler when there is one, else
// read as curve text, which must give at least two points; a failure leaves the curve untouched and says why.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ObjectLibrary/SplineEditing/UNO_Edit_KRM_Handler.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_PasteKRM.h"
#include "support/LogCapture.h"

namespace {

// Builds a curve from points kept in the order given, with indexUnsorted equal to the position.
// The list must not be empty, because the last point is reached through count - 1. The flags are
// assigned, not combined, so selection flags have to be added afterwards.
UnoSpline::Array curveOf(std::initializer_list<vecT<float>> points) {
    UnoSpline::Array curve;
    for (vecT<float> p : points) curve.Points[curve.count++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    for (int i = 0; i < curve.count; ++i) curve.Points[i].indexUnsorted = int16_t(i);
    return curve;
}

// Compares the whole object byte by byte, including slots beyond count, so a failed paste may not
// even leave traces in unused points.
bool same(const UnoSpline::Array& a, const UnoSpline::Array& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Stands in for the editor's import handler: it records the scripts it is given, returns the
// preset answer and leaves the curve alone.
struct CountingHandler : UNO_Edit_KRM_Handler {
    bool runScript(const char* text, UnoSpline::Array&) override {
        scripts.push_back(text);
        return answer;
    }
    bool loadWave(const char*, UnoSpline::Array&) override { return false; }
    std::vector<std::string> scripts;
    bool answer = true;
};

TEST(SplinePasteKRM, ReplacesTheSelectionWithACurveOfTwoOrMorePoints) {
    UnoSpline::Array target = curveOf({{0.0f, 0.0f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.0f}});
    // The selection spans x 0.25 to 0.75. The pasted curve runs from 0 to 1, so its peak at 0.5
    // lands at 0.25 + 0.5 * 0.5 = 0.5, a value floats hold exactly, which is why the search below
    // can use ==.
    target.Points[1].flags |= UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment;
    target.Points[2].flags |= UnoSpline::PointFlag::selected;
    const std::string three = UnoSpline::curveToText(curveOf({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}), false, 1);
    LogCapture log;
    EXPECT_TRUE(pasteKRM({target, nullptr}, three));
    EXPECT_TRUE(log.contains("pasteKRM SUCCESSFUL"));
    // The peak of the pasted curve now sits in the middle of the selected span.
    bool peak = false;
    for (int i = 0; i < target.count; ++i) peak |= target.Points[i].XY.x == 0.5f && target.Points[i].XY.y == 1.0f;
    EXPECT_TRUE(peak);
    EXPECT_FLOAT_EQ(target.Points[0].XY.x, 0.0f);
    EXPECT_FLOAT_EQ(target.Points[target.count - 1].XY.x, 1.0f);
}

TEST(SplinePasteKRM, FailuresLeaveTheCurveAndSayWhy) {
    UnoSpline::Array target = curveOf({{0.0f, 0.2f}, {0.5f, 0.7f}, {1.0f, 0.2f}});
    const UnoSpline::Array before = target;
    UnoSpline::Array single = curveOf({{0.0f, 0.5f}, {1.0f, 0.5f}});
    // Lowering count afterwards yields well-formed curve text with a single point, so the failure
    // comes from the point count and not from unreadable text.
    single.count = 1;
    {
        LogCapture log;
        EXPECT_FALSE(pasteKRM({target, nullptr}, UnoSpline::curveToText(single, false, 1)));
        EXPECT_TRUE(log.contains("too few points"));
        EXPECT_FALSE(log.contains("SUCCESSFUL"));
    }
    {
        // A capture of its own keeps the messages of the first failure out of this check.
        LogCapture log;
        EXPECT_FALSE(pasteKRM({target, nullptr}, "this is no curve"));
        EXPECT_TRUE(log.contains("pasteKRM not successful..."));
    }
    EXPECT_TRUE(same(target, before));
}

TEST(SplinePasteKRM, TheImportHandlerDecidesWhenThereIsOne) {
    UnoSpline::Array target = curveOf({{0.0f, 0.2f}, {1.0f, 0.2f}});
    const UnoSpline::Array before = target;
    CountingHandler handler;
    handler.answer = false;
    EXPECT_FALSE(pasteKRM({target, &handler}, "Curve 1"));
    ASSERT_EQ(handler.scripts.size(), 1u);
    EXPECT_EQ(handler.scripts[0], "Curve 1");
    EXPECT_TRUE(same(target, before));
    handler.answer = true;
    // The handler changes nothing and success is still reported, so the result is the handler's
    // answer and not a judgement of the curve.
    EXPECT_TRUE(pasteKRM({target, &handler}, "Curve 1"));
}

}  // namespace
