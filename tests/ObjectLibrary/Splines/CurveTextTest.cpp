/*
 * Pins the text form of curves exactly, then reads text back and checks values, flags and status
 * strings. curveToText and curveFromText are the two directions, and floats travel between them as
 * hex bit patterns, so no decimal rounding occurs. The last test runs Import and Export lines
 * through the reader and checks that files stay untouched.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace UnoSpline;

Point at(float x, float y, uint16_t flags = 0) {
    Point p;
    p.XY = {x, y};
    p.flags = flags;
    return p;
}

// Points added in sorted mode, which gives the ends their no-handle flags.
Array curveOf(std::initializer_list<Point> points) {
    Array curve;
    for (const Point& p : points) {
        // Or-ing the flags in afterwards keeps the end flags that addPoint set; a plain assignment
        // would drop them.
        const int i = addPoint(curve, p, -1);
        curve.Points[i].flags |= p.flags;
    }
    return curve;
}

constexpr char kHeader[] = "// vost Bezier Curve\n// Version 1.0\n";

// Float bits are written as a signed 32-bit integer in hex. The bits of -0.5 are BF000000, which
// is negative as an integer and prints as -41000000; -0 becomes -80000000. The recurring 3EAAAAAB
// and 3F2AAAAB are 1/3 and 2/3, the straight handles.
TEST(CurveTextTest, WrittenText) {
    Array example = curveOf({at(0, 0), at(0.5f, 0.25f), at(1, -0.5f, PointFlag::loopEnd)});
    example.MorphType = 2;
    Array morph = curveOf({at(0, -0.0f, PointFlag::hasMorphVector | PointFlag::loopStart), at(1, 1)});
    morph.Points[0].MV = {0.5f, -1.0f};
    Array open;
    // Without points the loop line takes the curve's own fields: 0.25 prints as 3E800000 and -2 as
    // -40000000.
    open.curveFlags = CurveFlag::openCurve;
    open.loopStart = 0.25f;
    open.loopEnd = -2.0f;
    Array openLooped = curveOf({at(0, 0, PointFlag::loopStart), at(1, 0, PointFlag::loopEnd)});
    openLooped.curveFlags = CurveFlag::openCurve;
    // With just one of the two loop flags present, the loop line is still written, from fields
    // that are 0 here.
    Array openHalf = curveOf({at(0, 0, PointFlag::loopStart), at(1, 0)});
    openHalf.curveFlags = CurveFlag::openCurve;
    // Open and without loop points, this curve would get a loop line if written whole; writing the
    // selection leaves it out.
    Array selected = curveOf({at(0, 0), at(0.5f, 0.25f, PointFlag::selected), at(1, 0)});
    selected.curveFlags = CurveFlag::openCurve;
    struct Case {
        // A reference, so the curves above must outlive the table. The temporary Array() in one
        // row lives as long as cases, because brace initialisation extends its life.
        const char* what;
        const Array& curve;
        bool selectedOnly;
        int id;
        std::string text;
    };
    const Case cases[] = {
        {"the example", example, false, 1,
         std::string(kHeader) + "Curve ID = 1 MorphType = 'Closest X'\n"
                                "PX XY = '0/0' OV = '3EAAAAAB/3EAAAAAB' \n"
                                "PX XY = '3F000000/3E800000' IV = '3F2AAAAB/3F2AAAAB' OV = '3EAAAAAB/3EAAAAAB' \n"
                                "PX XY = '3F800000/-41000000' IV = '3F2AAAAB/3F2AAAAB' LoopEnd = 'yes' \n"},
        {"selected-only without a selection writes everything", example, true, -7,
         std::string(kHeader) + "Curve ID = -7 MorphType = 'Closest X'\n"
                                "PX XY = '0/0' OV = '3EAAAAAB/3EAAAAAB' \n"
                                "PX XY = '3F000000/3E800000' IV = '3F2AAAAB/3F2AAAAB' OV = '3EAAAAAB/3EAAAAAB' \n"
                                "PX XY = '3F800000/-41000000' IV = '3F2AAAAB/3F2AAAAB' LoopEnd = 'yes' \n"},
        {"morph vector, loop start and -0", morph, false, 2,
         std::string(kHeader) + "Curve ID = 2 MorphType = 'Peaks And Valleys'\n"
                                "PX XY = '0/-80000000' OV = '3EAAAAAB/3EAAAAAB' MV = '3F000000/-40800000' "
                                "LoopStart = 'yes' \n"
                                "PX XY = '3F800000/3F800000' IV = '3F2AAAAB/3F2AAAAB' \n"},
        {"an empty curve", Array(), false, 1, std::string(kHeader) + "Curve ID = 1 MorphType = 'Peaks And Valleys'\n"},
        {"an empty open curve", open, false, 1,
         std::string(kHeader) + "Curve ID = 1 MorphType = 'Peaks And Valleys'\n"
                                "LoopRegion Start = '3E800000' End = '-40000000'\n"},
        {"both loop points: no loop line", openLooped, false, 1,
         std::string(kHeader) + "Curve ID = 1 MorphType = 'Peaks And Valleys'\n"
                                "PX XY = '0/0' OV = '3EAAAAAB/3EAAAAAB' LoopStart = 'yes' \n"
                                "PX XY = '3F800000/0' IV = '3F2AAAAB/3F2AAAAB' LoopEnd = 'yes' \n"},
        {"one loop point: a loop line", openHalf, false, 1,
         std::string(kHeader) + "Curve ID = 1 MorphType = 'Peaks And Valleys'\n"
                                "PX XY = '0/0' OV = '3EAAAAAB/3EAAAAAB' LoopStart = 'yes' \n"
                                "PX XY = '3F800000/0' IV = '3F2AAAAB/3F2AAAAB' \n"
                                "LoopRegion Start = '0' End = '0'\n"},
        {"selected points only, no loop line", selected, true, 1,
         std::string(kHeader) + "Curve ID = 1 MorphType = 'Peaks And Valleys'\n"
                                "PX XY = '3F000000/3E800000' IV = '3F2AAAAB/3F2AAAAB' OV = '3EAAAAAB/3EAAAAAB' \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, curveToText(c.curve, c.selectedOnly, c.id)) << c.what;
    Array lowest;
    lowest.curveFlags = CurveFlag::openCurve;
    lowest.loopStart = std::bit_cast<float>(0x80000001u);  // the most negative pattern after -0
    EXPECT_NE(std::string::npos, curveToText(lowest, false, 1).find("Start = '-7FFFFFFF' End = '0'"));
}

TEST(CurveTextTest, RoundTripKeepsEveryBit) {
    Array curve = curveOf({at(0, -0.0f), at(0.3f, 1e-30f, PointFlag::loopStart), at(0.7f, -123.456f),
                           at(1, 0.5f, PointFlag::loopEnd)});
    curve.Points[1].IV = {0.1f, -0.2f};
    // The largest finite float and a negative zero, two values that careless conversion would
    // change.
    curve.Points[2].OV = {std::bit_cast<float>(0x7F7FFFFFu), -0.0f};
    curve.MorphType = 1;
    Array back;
    LogCapture log;
    ASSERT_EQ("SUCCESS", curveFromText(curveToText(curve, false, 1).c_str(), back));
    EXPECT_TRUE(log.contains("SUCCESS!"));
    ASSERT_EQ(curve.count, back.count);
    EXPECT_EQ(1, back.MorphType);
    for (int i = 0; i < curve.count; ++i) {
        // Comparing bytes tells -0 from 0, which float equality does not.
        EXPECT_EQ(0, std::memcmp(&curve.Points[i], &back.Points[i], 32)) << "point " << i;
        EXPECT_EQ(curve.Points[i].flags, back.Points[i].flags) << "point " << i;
    }
    EXPECT_TRUE(std::signbit(back.Points[0].XY.y));
    // The loop region comes from the x of the flagged points, 0.3 and 1.
    EXPECT_EQ(0.3f, back.loopStart);
    EXPECT_EQ(1.0f, back.loopEnd);
}

TEST(CurveTextTest, ReadingStatuses) {
    struct Case {
        const char* text;
        const char* status;
        int count;
        int id;
    };
    // Points ahead of a Curve line give no curve, and an unknown command fails with its line
    // number. The third row has three points under ids 4, 9 and 4, yet two points and id 9 are
    // expected, so the last Curve line does not decide the result. Unreadable or missing
    // coordinates still count as points.
    const Case cases[] = {
        {"// vost Bezier Curve\nPX XY = '0/0'\n", "No Curve to deKrmify", 0, 0},
        {"Curve ID = 1\nPX XY = '0/0'\nBogus\n", "Error in Line 3: ERROR: Unknown command: Bogus ()", 0, 0},
        {"Curve ID = 4\nPX XY = '0/0'\nCurve ID = 9\nPX XY = '3F800000/0'\nCurve ID = 4\nPX XY = '3F000000/0'\n",
         "SUCCESS", 2, 9},
        {"Curve ID = 1\nPX XY = 'zz/0'\nPX XY = '3F800000'\n", "SUCCESS", 2, 1},
    };
    for (const Case& c : cases) {
        Array curve;
        // A stale count shows whether a failed read really resets the curve to 0 points.
        curve.count = 5;
        EXPECT_EQ(c.status, curveFromText(c.text, curve)) << c.text;
        EXPECT_EQ(c.count, curve.count) << c.text;
        EXPECT_EQ(c.id, curve.curveID) << c.text;
    }
}

// A pasted text has no module file and so no folder its names could be relative to: Import and Export reach no
// file, least of all one in the host's working directory.
TEST(CurveTextTest, ATextReachesNoFile) {
    struct Case {
        const char* text;
        const char* log;
    };
    // The rows cover an export over an existing file, an export to a new name and an import.
    const Case cases[] = {
        {"Export Value='x.wav'\n", "Export refused: 'x.wav'"},  // as the clipboard held it
        {"NumFrames = 1\nExport Value='new.wav'\n", "Export refused: 'new.wav'"},
        {"Import Value='x.wav' End=0\n", "Import refused: 'x.wav'"},
    };
    TempFolder folder;
    const std::filesystem::path saved = std::filesystem::current_path();
    // Relative names now resolve inside the temporary folder, so an access that got through would
    // hit the x.wav placed there.
    std::filesystem::current_path(folder.path());
    // The length is explicit because the literal contains zero bytes; without it the string would
    // end after five characters.
    const std::string header("RIFF\x24\0\0\0WAVE", 12);
    std::ofstream(folder.file("x.wav"), std::ios::binary) << header;
    for (const Case& c : cases) {
        LogCapture log;
        Array curve;
        // The returned status is ignored; the log line shows the refusal.
        curveFromText(c.text, curve);
        EXPECT_TRUE(log.contains(c.log)) << c.text << log.text();
    }
    // The working directory belongs to the whole process, so it is restored for later tests. The
    // loop uses EXPECT, not ASSERT, so a failed case still gets here.
    std::filesystem::current_path(saved);
    EXPECT_FALSE(std::filesystem::exists(folder.file("new.wav")));
    std::ifstream kept(folder.file("x.wav"), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == header) << "x.wav was written over";
}

}  // namespace
