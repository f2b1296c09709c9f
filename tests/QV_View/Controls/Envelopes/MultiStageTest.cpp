// The multi-stage envelope editor: its record, the current envelope, incoming values, module states, the phase
// pointer, the grid and curves it draws, and its editing by mouse and menus, over a headless editor and an engine
// double.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QV_View/Controls/Envelopes/QV_MultiStageCurve.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Envelopes/MultiStageFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace MultiStageFixtures {

namespace MultiStageTests {

namespace {

// Takes the place from the envelope alone, not from the stage's span or offset, so it fits a stage
// that shows time 0 at x 5 with ten pixels a unit and level 0 at y 84: a point at time 5 and level
// 0 gives (55, 84). For a scrolled, zoomed or resized stage, use the stage's own screenPoint.
vecT<float> onPoint(const QV_MultiStageEnvelope& envelope, int k) {
    return {stageX(envelope.points[k].time), stageY(envelope.points[k].level)};
}

// One press, one drag step and the release.
void dragFromTo(QV_View_MultiStage& stage, vecT<float> from, vecT<float> to, uint32_t modifiers = 0) {
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so the drag
    // and the release are skipped and the test's own expectations still run.
    ASSERT_TRUE(stage.mouseDown(from, modifiers));
    stage.mouseDrag(to, modifiers);
    stage.mouseUp(to, modifiers);
}

// What one paint of the control stroked, filled and wrote, and what it printed to the standard output.
struct Drawing {
    // Copies taken from the recording context, so a Drawing outlives it and two paints of one
    // control can be compared side by side.
    std::vector<RecordingContext::Mark> marks;
    std::vector<std::string> texts;
    std::string out;
    // Both names must match exactly. Each comparison adds 0 or 1, so a colour or kind that was not
    // drawn gives 0 rather than an error.
    int count(const std::string& kind, const std::string& colour) const {
        int n = 0;
        for (const RecordingContext::Mark& mark : marks) n += mark.kind == kind && mark.colour == colour;
        return n;
    }
};

// Googletest allows one capture of the standard output at a time, so this must not be called
// between another CaptureStdout and its GetCapturedStdout. The capture also keeps what the control
// prints while painting out of the test's own output.
Drawing drawRecorded(QV_ViewControl& control) {
    RecordingContext context;
    testing::internal::CaptureStdout();
    paint(control, context);
    std::string out = testing::internal::GetCapturedStdout();
    return {context.marks, context.drawnLines, out};
}

// The points drawn as dots (squares or circles) in a colour, by their centre.
std::vector<vecT<float>> dotsIn(const Drawing& drawn, const std::string& colour) {
    // The marks keep the order in which they were drawn, so a comparison with a list of expected
    // points checks order and number as well as places.
    std::vector<vecT<float>> dots;
    for (const RecordingContext::Mark& mark : drawn.marks)
        if ((mark.kind == "rect" || mark.kind == "circle") && mark.colour == colour) dots.push_back(mark.a);
    return dots;
}

// Where the segments stroked in the selection colour start.
std::vector<vecT<float>> selectedSegmentStarts(const Drawing& drawn) {
    // A selected point and a selected segment share the colour SelectDot. The kind of mark tells
    // them apart: a stroke is a segment here, while dotsIn takes rects and circles.
    std::vector<vecT<float>> starts;
    for (const RecordingContext::Mark& mark : drawn.marks)
        if (mark.kind == "stroke" && mark.colour == "SelectDot") starts.push_back(mark.a);
    return starts;
}

// The colours go to the slots by their position in this list, so the order matters. No two are
// alike, which lets a colour found in a drawing belong to one slot.
const std::vector<uint32_t> kSlotColours = {0x101418FFu, 0x606060FFu, 0xE0E0E0FFu, 0x40C0FFFFu, 0xA0A0A0FFu,
                                            0xFFB040FFu, 0x303840FFu, 0x80FF80FFu, 0x204060FFu, 0x506070FFu,
                                            0xFF6060FFu, 0xFFFF00FFu, 0x707070FFu, 0x18304CFFu};

}  // namespace

TEST(MultiStage, RecordBytesModeBitsAndPassThroughAreas) {
    QV_MultiStageEnvelope fresh;
    fresh.setInitialValues();
    EXPECT_EQ(fresh.numSegments, 16);
    EXPECT_EQ(fresh.loopStart, 4);
    EXPECT_EQ(fresh.loopEnd, 12);
    // The initial times and bends are checked up to point 31; point 32, the end of a 32nd segment,
    // stays zero. Code that lets an envelope grow to 32 segments has to give that point a time
    // itself.
    EXPECT_FLOAT_EQ(fresh.points[31].time, 31.0f);
    EXPECT_FLOAT_EQ(fresh.points[31].bend, -0.3f);
    EXPECT_FLOAT_EQ(fresh.points[32].time, 0.0f);
    EXPECT_FLOAT_EQ(fresh.points[32].bend, 0.0f);

    // The mode sits in the lowest byte, the unit snap in the next and the value snap in the third:
    // 0x0C0402 is mode 2, unit snap 4 and value snap 12. The other rows fix the limits: 7 reads as
    // mode 2, a unit byte of 0xFF as 127 and a value byte of 0x80 as 0.
    struct Case {
        uint32_t bits;
        int mode, unit, value;
    };
    for (const Case& c : {Case{0x0C0402, 2, 4, 12}, Case{0x7, 2, 0, 0}, Case{0x80FF01, 1, 127, 0}}) {
        QV_MultiStageEnvelope r = fresh;
        r.modeAndSnaps = c.bits;
        EXPECT_EQ(r.editMode(), c.mode) << std::hex << c.bits;
        EXPECT_EQ(r.unitSnap(), c.unit) << std::hex << c.bits;
        EXPECT_EQ(r.valueSnap(), c.value) << std::hex << c.bits;
    }

    // The engine's bytes as they lie in memory: point 3's time at 32 + 16 * 3.
    StageEditor editor;
    // The record is built byte by byte rather than through its fields, so that the offsets
    // themselves are tested: a 32-byte header, then 33 points of 16 bytes, 560 in all. A field
    // moved or widened in the struct would fail here although code using the names still compiled.
    unsigned char bytes[sizeof(QV_MultiStageEnvelope)];
    std::memcpy(bytes, &fresh, sizeof bytes);
    const uint32_t modeAndSnaps = 0x0C0402;
    std::memcpy(bytes + 16, &modeAndSnaps, 4);
    // Bytes 0 to 3 and 20 to 31 are not the editor's to change. They get non-zero patterns (0xA0
    // to 0xA3, and 140 to 217 in steps of 7), so a record sent back with these areas zeroed would
    // be noticed.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(0xA0 + i);
    for (int i = 20; i < 32; ++i) bytes[i] = uint8_t(i * 7);
    const float time3 = 3.5f;
    std::memcpy(bytes + 32 + 16 * 3, &time3, 4);
    // The bytes must be in the engine before the stage is made, since the stage already holds the
    // engine's record when it is first looked at below.
    std::memcpy(editor.engine.texts[size_t(envelopeParameter(0))].data(), bytes, sizeof bytes);
    TestStage* stage = editor.stage({0});
    EXPECT_FLOAT_EQ(stage->envelopes[0].points[3].time, 3.5f);
    EXPECT_EQ(stage->editMode, 2);
    EXPECT_EQ(stage->unitSnap, 4.0f);
    EXPECT_EQ(stage->valueSnap, 12.0f);

    // An edit (edit mode 2 paints levels) sends the record with the engine's areas untouched.
    dragFromTo(*stage, onPoint(stage->envelopes[0], 5), {stageX(5), stageY(0.5f)});
    // A view of the engine's copy, which the drag has replaced with the record the stage sent.
    // Level 0.5 is exactly 6 twelfths, so value snap 12 leaves it as it is. The second comparison
    // also covers the mode word at offset 16, which has to come back unchanged.
    const unsigned char* sent = reinterpret_cast<const unsigned char*>(&editor.engine.record(0));
    EXPECT_NEAR(editor.engine.record(0).points[5].level, 0.5f, 1e-4);
    EXPECT_EQ(std::memcmp(sent, bytes, 4), 0);
    EXPECT_EQ(std::memcmp(sent + 16, bytes + 16, 16), 0);
}

TEST(MultiStage, CurrentEnvelopeFollowsConnectionsAndLayers) {
    struct Show {
        int layerOffset;
        bool visible;
        uint32_t mask;
    };
    // The shows run in order and the last column is the envelope current after them. Where the
    // last show leads back to envelope 0 or changes nothing, an earlier one first moves to
    // envelope 1, since a result of 0 from the start would prove nothing.
    struct Case {
        const char* what;
        std::vector<int> connected;
        std::vector<Show> shows;
        int current;
    };
    // The envelope is the layer bit less the layer offset: bit 7 with offset 3 gives envelope 4,
    // which is MSEG5. With the mask 3u, bits 0 and 1 are both set and bit 0 decides. Without a
    // show, connecting {2, 0} gives envelope 0, whatever the order of connection.
    const Case cases[] = {
        {"MSEG3 before MSEG1", {2, 0}, {}, 0},
        {"only MSEG6", {5}, {}, 5},
        {"layer 3 shows MSEG4", {0, 3}, {{0, true, 1u << 3}}, 3},
        {"layer 3 less offset 3 shows MSEG1", {0, 3}, {{0, true, 1u << 3}, {3, true, 1u << 3}}, 0},
        {"layer 7 less offset 3 shows MSEG5", {0, 4}, {{3, true, 1u << 7}}, 4},
        {"an unconnected layer keeps the current", {1}, {{0, true, 1u << 3}}, 1},
        {"no layer bit keeps the current", {0, 1}, {{0, true, 1u << 1}, {0, true, 0u}}, 1},
        {"hiding chooses envelope 0", {0, 1}, {{0, true, 1u << 1}, {0, false, 1u << 1}}, 0},
        {"layer bit 0 chooses envelope 0", {0, 1}, {{0, true, 1u << 1}, {0, true, 3u}}, 0},
    };
    for (const Case& c : cases) {
        StageEditor editor;
        TestStage* stage = editor.stage(c.connected);
        for (const Show& show : c.shows) {
            // The offset is set before the visibility, because setVisible is the step that chooses
            // the envelope and needs the new offset by then.
            stage->setProperty("layerOffset", 0, std::to_string(show.layerOffset).c_str());
            stage->setVisible(show.visible, show.mask, false);
        }
        EXPECT_EQ(stage->currentEnvelope, c.current) << c.what;
    }

    // A record for another envelope is taken, but the mode and snaps stay those of the current envelope.
    StageEditor editor;
    editor.engine.record(0).modeAndSnaps = 0x030802;
    TestStage* stage = editor.stage({0, 1});
    // Set to a wrong value by hand, so that the 2 expected below can come only from reading the
    // current envelope's record again. Had the mode and snaps been taken from the incoming record,
    // they would be 1, 0 and 0 instead of 2, 8 and 3.
    stage->editMode = 0;
    QV_MultiStageEnvelope other;
    other.setInitialValues();
    other.modeAndSnaps = 1;
    other.numSegments = 7;
    stage->setParameterValue(QV_View_MultiStage::envelopePort(1), &other);
    EXPECT_EQ(stage->envelopes[1].numSegments, 7);
    EXPECT_EQ(stage->editMode, 2);
    EXPECT_EQ(stage->unitSnap, 8.0f);
    EXPECT_EQ(stage->valueSnap, 3.0f);
}

TEST(MultiStage, IncomingValuesNullEchoAndOversizedBlocks) {
    StageEditor editor;
    TestStage* stage = editor.stage({0});
    const QV_MultiStageEnvelope before = stage->envelopes[0];
    // The message about a missing value goes to the standard output and not to the log, hence this
    // capture. A null pointer and a port without a parameter end in the same line, so it is
    // expected twice.
    testing::internal::CaptureStdout();
    stage->setParameterValue(0, nullptr);
    stage->setParameterValue(1, &before);  // envelope 1 has no parameter
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "QV_View_MultiStage::setParameterValue ( int inNumPort, void* inValue ) value NULL\n"
              "QV_View_MultiStage::setParameterValue ( int inNumPort, void* inValue ) value NULL\n");
    EXPECT_EQ(std::memcmp(&stage->envelopes[1], &before, sizeof before), 0);

    // Phase ports and ports beyond the table are not records.
    const float phase = 3.0f;
    // The pointer leads to a single float of 4 bytes. If either port were treated as a record
    // port, 560 bytes would be read from it, so the port has to be checked before the value is
    // touched.
    stage->setParameterValue(4, &phase);
    stage->setParameterValue(16, &phase);
    EXPECT_EQ(std::memcmp(&stage->envelopes[0], &before, sizeof before), 0);

    // A block declared larger than a record gives one record, and says so once.
    std::vector<char>& big = editor.engine.texts[kBigBlock];
    // Everything but the segment count is zero. If the declared size were copied instead of one
    // record, the zeros would run on into envelope 1, whose count would then no longer be the
    // initial 16.
    std::memset(big.data(), 0, big.size());
    reinterpret_cast<QV_MultiStageEnvelope*>(big.data())->numSegments = 9;
    // The log is captured before the port is connected, so the message is counted whether it comes
    // with the connection or with the value. Exactly one is allowed for both steps together.
    LogCapture log;
    TestStage* wide = editor.stage({});
    ASSERT_TRUE(wide->connectParameterPort(0, editor.engine.getParameterInfo(kBigBlock, false)));
    wide->setParameterValue(0, big.data());
    EXPECT_EQ(wide->envelopes[0].numSegments, 9);
    EXPECT_EQ(wide->envelopes[1].numSegments, 16);
    EXPECT_EQ(log.count("one record of 560 taken"), 1u);
}

TEST(MultiStage, ModuleStatesDecideLineColourAndShadows) {
    StageEditor editor;
    TestStage* stage = editor.stage({0, 1, 2});
    editor.colourSlots(*stage, kSlotColours);
    auto draw = [&] { return drawRecorded(*stage); };
    const Drawing off = draw();
    EXPECT_EQ(off.count("stroke", "OffLine"), 1);
    EXPECT_EQ(off.count("stroke", "Line"), 0);
    EXPECT_EQ(off.count("stroke", "ShadeEnv"), 0);

    // The number in a module name is one higher than the envelope's index: MSEG2 switches on
    // envelope 1, and MSEG5 would be index 4, which is not connected here and so stays off.
    // Envelope 0 is current, so MSEG1 changes its line while MSEG2 adds a shadow.
    char mseg2[] = "MSEG2", mseg1[] = "MSEG1", mseg5[] = "MSEG5";
    stage->receiveMessage(nullptr, QV_ControlMessage::kModuleState, 1, mseg2);
    stage->receiveMessage(nullptr, QV_ControlMessage::kModuleState, 1, mseg5);  // not connected
    EXPECT_EQ(stage->moduleOn[4], 0);
    const Drawing shadow = draw();
    EXPECT_EQ(shadow.count("stroke", "ShadeEnv"), 1);
    EXPECT_EQ(shadow.count("stroke", "OffLine"), 1);
    stage->receiveMessage(nullptr, QV_ControlMessage::kModuleState, 1, mseg1);
    EXPECT_EQ(draw().count("stroke", "Line"), 1);

    // More than 32 segments: no shadow, and as the current envelope four segments.
    stage->envelopes[1].numSegments = 40;
    const Drawing skipped = draw();
    EXPECT_EQ(skipped.count("stroke", "ShadeEnv"), 0);
    EXPECT_NE(skipped.out.find("env[ 1 ].numSegments 40\n"), std::string::npos);
    stage->envelopes[0].numSegments = 40;
    const Drawing four = draw();
    EXPECT_NE(four.out.find("oh - env[ 0 ].numSegments 40\n"), std::string::npos);
    ASSERT_EQ(four.count("stroke", "Line"), 1);
    for (const RecordingContext::Mark& mark : four.marks) {
        if (mark.kind == "stroke" && mark.colour == "Line") {
            EXPECT_EQ(mark.count, 4);
        }
    }
}

TEST(MultiStage, PhasePointerAppearsWithTheFirstPositionAndMovesByThreshold) {
    StageEditor editor;
    TestStage* stage = editor.stage({0});
    editor.colourSlots(*stage, kSlotColours);
    auto phaseLines = [&] { return drawRecorded(*stage).count("line", "PhaseLine"); };
    // A reference into the engine's values: writing to it changes the phase in the engine, and the
    // stage takes notice at its next timer call.
    float& phase = editor.engine.values[size_t(phaseParameter(0))];
    stage->timer();
    EXPECT_EQ(phaseLines(), 0);
    struct Step {
        int pointerMode;
        float phase, shown;
    };
    // The steps build on each other, as each starts from the phase shown by the one before. In
    // mode 1, 0.08 is too close to 0 to move the pointer but 0.15 is far enough; in mode 2, 0.01
    // from there is too little and 0.03 is enough. Mode 0 does not follow even a jump to 5.
    for (const Step& s : {Step{1, 0.0f, 0.0f}, Step{1, 0.08f, 0.0f}, Step{1, 0.15f, 0.15f}, Step{2, 0.16f, 0.15f},
                          Step{2, 0.18f, 0.18f}, Step{0, 5.0f, 0.18f}}) {
        stage->pointerMode = s.pointerMode;
        phase = s.phase;
        stage->timer();
        EXPECT_FLOAT_EQ(stage->lastPhase, s.shown) << s.phase;
    }
    EXPECT_EQ(phaseLines(), 0);  // pointer off
    // The line returns without another timer call, since switching the pointer off hides it but
    // keeps the last phase, 0.18.
    stage->pointerMode = 1;
    EXPECT_EQ(phaseLines(), 1);
}

TEST(MultiStage, GridNumbersHalveAboveTwentyFourUnitsAndTheLoopMarker) {
    StageEditor editor;
    TestStage* stage = editor.stage({0});
    editor.colourSlots(*stage, kSlotColours);
    // Counts the vertical grid lines that run up into the header, to y 0.5, and hands back the
    // texts of the same paint. Shorter grid lines are left out.
    auto numbersAndHeaderLines = [&](std::vector<std::string>* numbers) {
        const Drawing drawn = drawRecorded(*stage);
        *numbers = drawn.texts;
        int reaching = 0;
        for (const RecordingContext::Mark& mark : drawn.marks)
            reaching += mark.kind == "line" && mark.colour == "Grid" && mark.a.x == mark.b.x && mark.b.y == 0.5f;
        return reaching;
    };
    std::vector<std::string> numbers;
    EXPECT_EQ(numbersAndHeaderLines(&numbers), 17);  // units 0 to 16
    std::vector<std::string> expected;
    for (int u = 1; u <= 15; ++u) expected.push_back(std::to_string(u));
    EXPECT_EQ(numbers, expected);

    // Set directly, without deriveSpan, so the drawing is tested at exactly 60 units. The step is
    // then four, giving lines at 0, 4 and so on to 60. A number is its unit plus one, and the last
    // two of these lines have none: 16 lines but 14 numbers, the last being 53.
    stage->visibleUnits = 60.0f;
    EXPECT_EQ(numbersAndHeaderLines(&numbers), 16);  // every fourth of units 0 to 60
    expected.clear();
    for (int u = 0; u <= 52; u += 4) expected.push_back(std::to_string(u + 1));
    EXPECT_EQ(numbers, expected);

    stage->visibleUnits = 16.0f;
    // The loop marker is recognised as a filled path of three points. The initial loop from 4 to
    // 12 has none; it appears when start and end are the same point.
    auto triangles = [](const Drawing& drawn) {
        int n = 0;
        for (const RecordingContext::Mark& mark : drawn.marks)
            n += mark.kind == "path" && mark.colour == "LoopRegion" && mark.count == 3;
        return n;
    };
    EXPECT_EQ(triangles(drawRecorded(*stage)), 0);
    stage->envelopes[0].loopStart = stage->envelopes[0].loopEnd = 6;
    EXPECT_EQ(triangles(drawRecorded(*stage)), 1);
}

TEST(MultiStage, SegmentCurveControlPointsByTheCornerRule) {
    struct Case {
        const char* what;
        float s, b;
        vecT<float> c1, c2;
    };
    // From (0, 0) to (3, 3): the corner above the start is (0, 3), the one below the end (3, 0).
    const Case cases[] = {
        {"straight", 0, 0, {1, 1}, {2, 2}},
        {"S 0.5", 0.5f, 0, {0.5f, 2}, {2.5f, 1}},
        {"S -0.5", -0.5f, 0, {2, 0.5f}, {1, 2.5f}},
        {"B 1", 0, 1, {3, 0}, {3, 0}},
        {"B -1", 0, -1, {0, 3}, {0, 3}},
        {"larger bend wins", 0.4f, -0.6f, {0.4f, 2.2f}, {0.8f, 2.6f}},
        {"equal magnitudes: bend", 0.5f, 0.5f, {2, 0.5f}, {2.5f, 1}},
    };
    for (const Case& c : cases) {
        const SplineSegment piece = QV_MultiStageCurve::segmentPiece({0, 0}, {3, 3}, c.s, c.b);
        EXPECT_NEAR(piece.c1.x, c.c1.x, 1e-3) << c.what;
        EXPECT_NEAR(piece.c1.y, c.c1.y, 1e-3) << c.what;
        EXPECT_NEAR(piece.c2.x, c.c2.x, 1e-3) << c.what;
        EXPECT_NEAR(piece.c2.y, c.c2.y, 1e-3) << c.what;
        EXPECT_EQ(piece.end.x, 3.0f);
    }
}

TEST(MultiStage, PointDragsByEditModeSnapsAndLimits) {
    struct Case {
        const char* what;
        uint32_t modeAndSnaps;
        uint32_t modifiers;
        int point;
        vecT<float> to;
        float time, level;
    };
    // At ten pixels a unit, x 58 is time 5.3. Unit snap 4 makes it 21.2 quarters, rounded to 21,
    // so 5.25. Level 0.3 is 3.6 twelfths and becomes 4. In the fourth row x 95 asks for time 9,
    // but point 6 stands in the way.
    const Case cases[] = {
        {"unit snap 4 lands on quarters", 0x400, 0, 5, {58, 84}, 5.25f, 0},
        {"Shift at the press: no snap", 0x400, QV_Keys::kShift, 5, {58, 84}, 5.3f, 0},
        {"value snap 12 lands on twelfths", 0x0C0000, 0, 5, {55, stageY(0.3f)}, 5, 4.0f / 12.0f},
        {"edit mode 0 stops at the next point", 0, 0, 5, {95, 84}, 6, 0},
        {"point 0 keeps time 0", 0, 0, 0, {35, stageY(0.5f)}, 0, 0.5f},
        {"Option paints in edit mode 0", 0, QV_Keys::kOption, 5, {55, stageY(0.25f)}, 5, 0.25f},
    };
    for (const Case& c : cases) {
        StageEditor editor;
        editor.engine.record(0).modeAndSnaps = c.modeAndSnaps;
        TestStage* stage = editor.stage({0});
        dragFromTo(*stage, onPoint(stage->envelopes[0], c.point), c.to, c.modifiers);
        const QV_MultiStagePoint& p = editor.engine.record(0).points[c.point];
        EXPECT_NEAR(p.time, c.time, 1e-4) << c.what;
        EXPECT_NEAR(p.level, c.level, 1e-4) << c.what;
        // Edit mode 0 and painting must leave the neighbour where it was, unlike edit mode 1
        // below.
        EXPECT_FLOAT_EQ(editor.engine.record(0).points[c.point + 1].time, float(c.point + 1)) << c.what;
    }

    // Edit mode 1 moves the point and every later one; none passes 128.
    StageEditor editor;
    editor.engine.record(0).modeAndSnaps = 1;
    // The drag moves by one unit, which would take this point to 128.5. It stops alone at 128
    // while the points between still move the whole unit, so the limit applies to each point and
    // does not shorten the drag for the others.
    editor.engine.record(0).points[16].time = 127.5f;
    TestStage* stage = editor.stage({0});
    dragFromTo(*stage, onPoint(stage->envelopes[0], 3), {stageX(4), 84});
    const QV_MultiStageEnvelope& sent = editor.engine.record(0);
    EXPECT_FLOAT_EQ(sent.points[2].time, 2.0f);
    for (int i = 3; i < 16; ++i) EXPECT_FLOAT_EQ(sent.points[i].time, float(i + 1)) << i;
    EXPECT_FLOAT_EQ(sent.points[16].time, 128.0f);
}

TEST(MultiStage, CommandInsertsAndRemovesWithTheLoopMarkers) {
    StageEditor editor;
    TestStage* stage = editor.stage({0});
    // This is the stage's own copy. Writing through it sets up a case without telling the engine,
    // whose record changes when the stage sends.
    QV_MultiStageEnvelope& e = stage->envelopes[0];

    // Left of point 0: the new point is point 1, and both markers move behind it.
    EXPECT_FALSE(stage->mouseDown({2, stageY(0.5f)}, QV_Keys::kCommand));
    EXPECT_EQ(e.numSegments, 17);
    EXPECT_FLOAT_EQ(e.points[1].time, 0.0f);
    EXPECT_NEAR(e.points[1].level, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(e.points[1].bend, -0.3f);
    EXPECT_EQ(e.loopStart, 5);
    EXPECT_EQ(e.loopEnd, 13);
    EXPECT_EQ(editor.engine.record(0).numSegments, 17);

    // The point that is loop start and loop end: both go to the point before.
    e.loopStart = e.loopEnd = 6;
    EXPECT_TRUE(stage->mouseDown(onPoint(e, 6), QV_Keys::kCommand));
    // The place is worked out again after the removal, so the release lies on the point that has
    // moved up to index 6, not where the press was.
    stage->mouseUp(onPoint(e, 6), QV_Keys::kCommand);
    EXPECT_EQ(e.numSegments, 16);
    EXPECT_EQ(e.loopStart, 5);
    EXPECT_EQ(e.loopEnd, 5);

    // The loop start point with the loop end after it: the start stays on its index.
    e.loopStart = 4;
    e.loopEnd = 10;
    stage->mouseDown(onPoint(e, 4), QV_Keys::kCommand);
    stage->mouseUp(onPoint(e, 4), QV_Keys::kCommand);
    EXPECT_EQ(e.loopStart, 4);
    EXPECT_EQ(e.loopEnd, 9);

    // A full envelope inserts nothing; a one-segment envelope removes nothing.
    editor.engine.sentTexts.clear();
    e.numSegments = 32;
    // Point 32 gets its time here as well, as the initial values leave it at 0. Half units keep
    // all 33 points inside the 16 visible units.
    for (int i = 0; i <= 32; ++i) e.points[i].time = float(i) * 0.5f;
    const QV_MultiStageEnvelope full = e;
    EXPECT_FALSE(stage->mouseDown({150, 30}, QV_Keys::kCommand));
    EXPECT_EQ(std::memcmp(&e, &full, sizeof full), 0);
    e.numSegments = 1;
    EXPECT_FALSE(stage->mouseDown(onPoint(e, 1), QV_Keys::kCommand));
    EXPECT_EQ(e.numSegments, 1);
    stage->mouseDrag({150, 60}, 0);
    EXPECT_EQ(editor.engine.sends(), 0u) << "neither press started a drag";
}

TEST(MultiStage, LoopMarkersScrollZoomAndDoubleClick) {
    StageEditor editor;
    TestStage* stage = editor.stage({0});
    QV_MultiStageEnvelope& e = stage->envelopes[0];
    // The start marker dragged far right stops on the loop end; the end marker dragged far left on the start.
    dragFromTo(*stage, {stageX(4) - 3, 5}, {160, 5});
    EXPECT_EQ(e.loopStart, 12);
    e.loopStart = 4;
    dragFromTo(*stage, {stageX(12) + 3, 5}, {6, 5});
    EXPECT_EQ(e.loopEnd, 4);
    EXPECT_EQ(editor.engine.record(0).loopEnd, 4);

    // 40 pixels up over empty graph widen the span by 2.5 units around the time under the pointer.
    e.loopEnd = 12;
    stage->targetUnits = 16;
    stage->targetOffset = 20;
    stage->deriveSpan();
    const vecT<float> press{85, 30};
    // The graph starts at x 5 and is 160 pixels wide. The press is at half of it, so with offset
    // 20 and 16 units the time is 28, behind the last point and thus over empty graph. After the
    // zoom to 18.5 units the offset must be 18.75 to keep that time under the pointer.
    const float timeBefore = stage->targetOffset + (press.x - 5) / 160 * stage->targetUnits;
    ASSERT_TRUE(stage->mouseDown(press, 0));
    stage->mouseDrag({press.x, press.y - 40}, 0);
    stage->mouseUp({press.x, press.y - 40}, 0);
    EXPECT_FLOAT_EQ(stage->targetUnits, 18.5f);
    EXPECT_NEAR(stage->targetOffset + (press.x - 5) / 160 * stage->targetUnits, timeBefore, 1e-4);

    // Horizontal drags stop at time 0 and at 128 less the span.
    dragFromTo(*stage, press, {press.x + 2000, press.y});
    EXPECT_FLOAT_EQ(stage->targetOffset, 0.0f);
    dragFromTo(*stage, press, {press.x - 100000, press.y});
    EXPECT_FLOAT_EQ(stage->targetOffset, 128.0f - 18.5f);

    // A double click fits the span to the envelope's last point, at least four units.
    struct Fit {
        float last, units;
    };
    for (const Fit& f : {Fit{5.2f, 6}, Fit{2, 4}, Fit{16, 16}}) {
        // Only the last point is moved, so earlier ones may lie behind it. The fit still follows
        // the last point: 5.2 is rounded up to 6 whole units and 2 is raised to the minimum of 4.
        e.points[16].time = f.last;
        stage->doubleClick({80, 50}, 0);
        EXPECT_FLOAT_EQ(stage->targetUnits, f.units) << f.last;
        EXPECT_FLOAT_EQ(stage->targetOffset, 0.0f);
    }
}

TEST(MultiStage, SpanKeepsWholePixelsPerUnitAndAtLeastOne) {
    StageEditor editor;
    TestStage* stage = editor.stage({0}, {0, 0, 70, 100});  // a graph 60 pixels wide
    struct Case {
        float target, visible;
    };
    // For 16 units, 60 pixels would give 3.75 a unit; it becomes 4, so 15 units are visible. For 7
    // units, 8.57 becomes 9, leaving 6.67. For 128 units the share is below one pixel and is held
    // at 1, since a unit of 0 pixels could not be divided by.
    for (const Case& c : {Case{16, 15}, Case{128, 60}, Case{7, 6.6666665f}}) {
        stage->targetUnits = c.target;
        stage->deriveSpan();
        EXPECT_NEAR(stage->visibleUnits, c.visible, 1e-4) << c.target;
        EXPECT_TRUE(std::isfinite(stage->unitOffset));
    }
}

TEST(MultiStage, SegmentClicksShapeAndStraighten) {
    StageEditor editor;
    // Raised before the stage is made, so the stage starts with this peak. The other levels are 0,
    // which leaves the remaining segments flat along the bottom at y 84.
    editor.engine.record(0).points[5].level = 1.0f;  // segment 4 rises, segment 5 falls
    TestStage* stage = editor.stage({0});
    editor.colourSlots(*stage, kSlotColours);
    QV_MultiStageEnvelope& e = stage->envelopes[0];
    auto selectedStarts = [&] { return selectedSegmentStarts(drawRecorded(*stage)); };
    EXPECT_EQ(stage->segmentAt({stageX(12.5f), 84}), 12);
    EXPECT_EQ(stage->segmentAt({stageX(12.5f), 40}), -1);
    EXPECT_EQ(stage->segmentAt({2, 84}), -1);  // before point 0

    // A press on the steep segment without a drag straightens it; the log tells the drag's end.
    const vecT<float> onSegment5 = QV_MultiStageCurve::pointAt(stage->screenSegment(e, 5), 0.5f);
    LogCapture log;
    ASSERT_TRUE(stage->mouseDown(onSegment5, 0));
    EXPECT_EQ(selectedStarts(), (std::vector<vecT<float>>{stage->screenPoint(e.points[5])})) << "pressed: selected";
    stage->mouseUp(onSegment5, 0);
    EXPECT_TRUE(log.contains("void QV_View_MultiStage::mouseUp ( QV_Point *inPoint )"));
    EXPECT_TRUE(log.contains("mode 3"));
    EXPECT_TRUE(log.contains("didMouse 0"));
    EXPECT_FLOAT_EQ(editor.engine.record(0).points[5].bend, 0.0f);
    EXPECT_FLOAT_EQ(editor.engine.record(0).points[4].bend, -0.3f);
    EXPECT_TRUE(selectedStarts().empty()) << "released: no segment selected";

    // A drag up raises the bend, left the S value; with Option every segment takes them.
    const vecT<float> onStraight = QV_MultiStageCurve::pointAt(stage->screenSegment(e, 5), 0.5f);
    ASSERT_TRUE(stage->mouseDown(onStraight, QV_Keys::kOption));
    // Ten pixels left give S 0.1 and twenty up give bend 0.2, so 0.01 a pixel. The drag and the
    // release come without Option: what counts is Option at the press. The others end at 0.2 too
    // and not at -0.1, so the values are set, not added to their old bend of -0.3.
    stage->mouseDrag({onStraight.x - 10, onStraight.y - 20}, 0);
    stage->mouseUp({onStraight.x - 10, onStraight.y - 20}, 0);
    EXPECT_TRUE(log.contains("didMouse 1"));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(e.points[i].bend, 0.2f, 1e-4) << i;
        EXPECT_NEAR(e.points[i].sCurve, 0.1f, 1e-4) << i;
    }

    // An Option click on a segment straightens every segment.
    const vecT<float> onShaped = QV_MultiStageCurve::pointAt(stage->screenSegment(e, 5), 0.5f);
    ASSERT_TRUE(stage->mouseDown(onShaped, QV_Keys::kOption));
    EXPECT_EQ(selectedStarts(), (std::vector<vecT<float>>{stage->screenPoint(e.points[5])}));
    stage->mouseUp(onShaped, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e.points[i].bend, 0.0f) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e.points[i].sCurve, 0.0f) << i;
}

TEST(MultiStage, ARunningDragIsReappliedAtThePointerWithoutSending) {
    StageEditor editor;
    TestStage* stage = editor.stage({0});
    const vecT<float> from = onPoint(stage->envelopes[0], 5);
    // The pointer has its own coordinates, unrelated to the place given to mouseDown. What counts
    // is how far it moves after the press: 36 of the graph's 72 pixels raise the level by 0.5.
    stage->pointer = {300, 300};
    ASSERT_TRUE(stage->mouseDown(from, 0));
    const size_t sends = editor.engine.sends();
    stage->pointer = {300, 300 - 36};  // half the graph up
    SoftwareContext context;
    paint(*stage, context);
    EXPECT_NEAR(stage->envelopes[0].points[5].level, 0.5f, 1e-4);
    EXPECT_EQ(editor.engine.sends(), sends);
    stage->mouseUp(from, 0);
    EXPECT_EQ(editor.engine.sends(), sends + 1);  // the release always sends
}

TEST(MultiStage, MenusOfferTheirEntriesAndRunTheCommands) {
    StageEditor editor;
    ChoosingMenus& menus = editor.host.choosing;
    TestStage* stage = editor.stage({0});
    editor.colourSlots(*stage, kSlotColours);
    QV_MultiStageEnvelope& e = stage->envelopes[0];
    const vecT<float> empty{85, 30};
    // The copy buffer is shared by all stages and outlives a test, so it is emptied here.
    // Otherwise an earlier copy could add Paste to the menu and upset the expected list.
    QV_View_MultiStage::copyBufferFilled = false;

    stage->mouseDown(empty, QV_Keys::kControl);
    std::vector<std::string> texts = menus.texts();
    const std::vector<std::string> head = {"Copy",        "-",           "Half Size",     "Double Size",
                                           "Upside Down", "-",           "Unit snap off", "Unit snap 3",
                                           "Unit snap 4", "Unit snap 6", "Unit snap 8",   "-"};
    // An ASSERT and not an EXPECT, because the next line would read past the end of a shorter
    // list.
    ASSERT_GE(texts.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(head.size())), head);
    EXPECT_EQ(menus.find("Quantise to Snap"), nullptr);
    EXPECT_NE(menus.find("Pointer coarse")->flags & QV_IMenuBuilder::kChecked, 0);
    EXPECT_EQ(menus.find("Unit snap off")->value, (20 << 16) | 5);

    // A unit snap is written into the record with the mode and sent; then quantising is offered.
    menus.choice = "Unit snap 4";
    stage->mouseDown(empty, QV_Keys::kControl);
    EXPECT_EQ(e.modeAndSnaps, 0x400u);
    EXPECT_EQ(editor.engine.record(0).modeAndSnaps, 0x400u);
    stage->mouseDown(empty, QV_Keys::kControl);
    EXPECT_NE(menus.find("Quantise to Snap"), nullptr);
    EXPECT_NE(menus.find("Unit snap 4")->flags & QV_IMenuBuilder::kChecked, 0);
    EXPECT_FLOAT_EQ(*static_cast<float*>(menus.find("Value snap 36")->data), 36.0f);

    // Doubling is offered only while the last point lies at 64 or before.
    e.points[16].time = 64.5f;
    stage->mouseDown(empty, QV_Keys::kControl);
    EXPECT_EQ(menus.find("Double Size"), nullptr);

    struct Command {
        const char* entry;
        float time1, time16, level1;
    };
    e.points[1].level = 0.25f;
    // The commands run one after another on the same envelope. Halving brings the last point to
    // 32.25, which makes doubling available again. Even spacing gives 64.5 / 16 = 4.03125, which
    // unit snap 4 then rounds to 4, while 64.5 is already a whole number of quarters. Unit spacing
    // comes last and puts the points back where onPoint can reach them.
    for (const Command& c : {Command{"Half Size", 0.5f, 32.25f, 0.25f}, Command{"Double Size", 1, 64.5f, 0.25f},
                             Command{"Upside Down", 1, 64.5f, 0.75f}, Command{"Even Spacing", 4.03125f, 64.5f, 0.75f},
                             Command{"Quantise to Snap", 4, 64.5f, 0.75f}, Command{"Unit Spacing", 1, 16, 0.75f}}) {
        menus.choice = c.entry;
        stage->mouseDown(empty, QV_Keys::kControl);
        EXPECT_NEAR(editor.engine.record(0).points[1].time, c.time1, 1e-4) << c.entry;
        EXPECT_NEAR(editor.engine.record(0).points[16].time, c.time16, 1e-4) << c.entry;
        EXPECT_NEAR(editor.engine.record(0).points[1].level, c.level1, 1e-4) << c.entry;
    }

    // The pointer entry takes its value from the entry's data and sends nothing.
    const size_t sends = editor.engine.sends();
    menus.choice = "Pointer fine";
    stage->mouseDown(empty, QV_Keys::kControl);
    EXPECT_EQ(stage->pointerMode, 2);
    EXPECT_EQ(editor.engine.sends(), sends);

    // The point menu: its entries as offered, and the loop and remove commands on the pressed point.
    stage->mouseDown(onPoint(e, 0), QV_Keys::kControl);
    EXPECT_EQ(menus.texts(), (std::vector<std::string>{"loop start"}));
    stage->mouseDown(onPoint(e, 8), QV_Keys::kControl);
    EXPECT_EQ(menus.texts(), (std::vector<std::string>{"remove point", "loop start", "loop end"}));
    EXPECT_EQ(dotsIn(drawRecorded(*stage), "SelectDot"), (std::vector<vecT<float>>{stage->screenPoint(e.points[8])}))
        << "the point of a dismissed menu stays lit";
    menus.choice = "loop end";
    stage->mouseDown(onPoint(e, 8), QV_Keys::kControl);
    EXPECT_EQ(e.loopEnd, 8);
    EXPECT_TRUE(dotsIn(drawRecorded(*stage), "SelectDot").empty()) << "a command puts the point out";
    menus.choice = "remove point";
    stage->mouseDown(onPoint(e, 3), QV_Keys::kControl);
    EXPECT_EQ(e.numSegments, 15);
    EXPECT_EQ(e.loopEnd, 7);
}

TEST(MultiStage, CopyInOneEditorPastesTheWholeRecordInAnother) {
    StageEditor editor;
    ChoosingMenus& menus = editor.host.choosing;
    editor.engine.record(0).modeAndSnaps = 0x0C0402;
    // A value the editor has no use for, set so that the comparison below shows the whole record
    // being pasted and not just the points, mode and loop.
    editor.engine.record(0).reserved = 77;
    editor.engine.record(0).numSegments = 5;
    TestStage* source = editor.stage({0});
    TestStage* target = editor.stage({1}, {0, 200, 170, 100});
    menus.choice = "Copy";
    source->mouseDown({85, 30}, QV_Keys::kControl);
    ASSERT_TRUE(QV_View_MultiStage::copyBufferFilled);
    // The target lies 200 pixels lower, so this is the same place in its graph as y 30 in the
    // source.
    target->mouseDown({85, 230}, QV_Keys::kControl);
    EXPECT_NE(menus.find("Paste"), nullptr);
    menus.choice = "Paste";
    target->mouseDown({85, 230}, QV_Keys::kControl);
    EXPECT_EQ(std::memcmp(&editor.engine.record(1), &editor.engine.record(0), sizeof(QV_MultiStageEnvelope)), 0);
    EXPECT_EQ(target->editMode, 0);  // re-read with the next record from the engine
}

TEST(MultiStage, EditModeIconsSwitchTheCurrentEnvelopesMode) {
    StageEditor editor;
    editor.engine.record(0).modeAndSnaps = 0x0C0300;
    TestStage* stage = editor.stage({0});
    QV_View_SVG icon(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"10\"><rect width=\"12\" "
        "height=\"10\" fill=\"#808080\"/></svg>");
    for (int m = 1; m <= 3; ++m) stage->setGraphic(&icon, m);
    SoftwareContext context;
    paint(*stage, context);
    // Rect 2 belongs to edit mode 2, whose icon is graphic 3. It begins two icon widths of 12
    // after x 10, and ends 3 pixels above the bottom edge at 100.
    const QV_Rect r2 = stage->iconRects[2];
    EXPECT_EQ(r2.x, 10.0f + 24.0f);
    EXPECT_EQ(r2.y, 100.0f - 10.0f - 3.0f);
    EXPECT_FALSE(stage->mouseDown({r2.x + 2, r2.y + 5}, 0));
    EXPECT_EQ(stage->editMode, 2);
    // The click replaces the mode alone: unit snap 3 and value snap 12 in the higher bytes stay as
    // they were.
    EXPECT_EQ(editor.engine.record(0).modeAndSnaps, 0x0C0302u);
    // The icon is declared after the editor and is therefore destroyed before it, so the stage
    // must let go of the pointer first.
    for (int m = 1; m <= 3; ++m) stage->setGraphic(nullptr, m);
}

}  // namespace MultiStageTests

}  // namespace MultiStageFixtures
