// The matrix's entry computation: depth and range scaling, curves, quantisation, sample-and-hold, slew, and
// its parameter records.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/Projects/Talvin3/Modulation/ModulationTestSupport.h"
#include "Projects/Talvin3/Modulation/QV_ModMatrix.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "support/LogCapture.h"

namespace {

// One matrix routing source 1 to a target parameter with the given range.
class MatrixFixture : public ::testing::Test {
protected:
    void SetUp() override { am.addParameter(0, 0, QV_ParameterInfo{}, 0); }

    // Rebuilds target and matrix for a new range. The old matrix goes first because its links
    // point at the old target. The parameter block is not cleared: settings such as quantise or
    // slew survive from an earlier route() in the same test, and only the ones written below are
    // set again.
    void route(float lo, float hi, float depth) {
        matrix.reset();
        am.modules.clear();
        target = std::make_unique<TargetModule>(am, 3, std::vector<std::pair<float, float>>{{lo, hi}});
        matrix = std::make_unique<QV_ModMatrix>(&am, "MM1: ModMatrix 1", nullptr, 2);
        matrix->parameterRegion = reinterpret_cast<uint8_t*>(own);
        own[QV_ModMatrix::k_active] = 1;
        own[QV_ModMatrix::k_source] = 1;
        own[QV_ModMatrix::k_dest] = target->ids[0];
        // The second destination is left empty, so only link 0 gets a target.
        own[QV_ModMatrix::k_dest + 1] = -1;
        own[QV_ModMatrix::k_curve] = 2;
        setFloat(QV_ModMatrix::k_depth, depth);
        // Resolves the destination number into the link's target module. computeEntry is called
        // only after this.
        matrix->prepareBlock(pb.get());
        ASSERT_NE(matrix->getLink(0)->targetModule, nullptr);
    }
    // The block consists of integer words, so a float parameter is copied in bit for bit; a plain
    // assignment would truncate it.
    void setFloat(int32_t value, float f) { std::memcpy(&own[value], &f, 4); }
    // Returns the amount the matrix would add to the target, not the target's new value. The
    // target's current value matters because the quantiser keeps the sum within the range.
    float amount(float source, float current = 0.0f, int32_t voice = 0) {
        pb->currentValues[1] = source;
        target->value(0) = current;
        return matrix->computeEntry(&target->module, voice, 0, 0, pb.get(), &target->value(0), own);
    }

    ModulationAudioMan am;
    std::unique_ptr<QV_ProcessBlock> pb = makeProcessBlock();
    std::unique_ptr<TargetModule> target;
    std::unique_ptr<QV_ModMatrix> matrix;
    alignas(16) int32_t own[32] = {};
};

}  // namespace

TEST_F(MatrixFixture, DepthScalesToTheTargetRangeAndActiveOffGivesZero) {
    route(0, 100, 100);
    EXPECT_FLOAT_EQ(amount(1.0f), 100.0f);
    own[QV_ModMatrix::k_active] = 0;
    EXPECT_FLOAT_EQ(amount(1.0f), 0.0f);
    route(-50, 50, 100);
    EXPECT_FLOAT_EQ(amount(1.0f), 50.0f);
    route(-50, 50, -100);
    // Full depth on a range of -50 to 50 is worth 50 either way, so half the source at depth -100
    // gives -25.
    EXPECT_FLOAT_EQ(amount(0.5f), -25.0f);
}

TEST_F(MatrixFixture, ViaScalesTheSourceByItsDepth) {
    route(0, 100, 100);
    own[QV_ModMatrix::k_via] = 2;
    setFloat(QV_ModMatrix::k_viaDepth, 50);
    pb->currentValues[2] = 0.0f;
    // At a via depth of 50, half the source always passes and the via source controls the other
    // half: a via of 0 gives a factor of 0.5, a via of 1 gives 1.
    EXPECT_FLOAT_EQ(amount(1.0f), 50.0f);
    pb->currentValues[2] = 1.0f;
    EXPECT_FLOAT_EQ(amount(1.0f), 100.0f);
}

TEST_F(MatrixFixture, CurvesAndRectifiers) {
    route(-100, 100, 100);  // scale 1: the amount is the shaped source value times 100
    struct Case {
        int32_t curve, rectify;
        float in, out, tolerance;
    };
    // Curve 3 squares and keeps the sign, so -0.5 becomes -0.25; curve 4 cubes, so 0.5 becomes
    // 0.125. Rectifier 5 maps -1..1 onto 0..1: (-0.4 + 1) / 2 = 0.3. The numbers 9 and 6 select no
    // curve and no rectifier, and the value passes unshaped.
    const Case cases[] = {
        {0, 0, 1.0f, 100.0f, 0.1f},    {0, 0, -1.0f, -100.0f, 0.1f}, {3, 0, -0.5f, -25.0f, 1e-4f},
        {4, 0, 0.5f, 12.5f, 1e-4f},    {9, 0, 0.3f, 30.0f, 1e-4f},   {2, 1, -0.4f, 0.0f, 0},
        {2, 2, 0.4f, 0.0f, 0},         {2, 3, -0.4f, 40.0f, 1e-4f},  {2, 4, 0.4f, -40.0f, 1e-4f},
        {2, 5, -0.4f, 30.0f, 1e-4f},   {2, 6, -0.4f, -40.0f, 1e-4f},
    };
    for (const Case& c : cases) {
        own[QV_ModMatrix::k_curve] = c.curve;
        own[QV_ModMatrix::k_rectify] = c.rectify;
        EXPECT_NEAR(amount(c.in), c.out, c.tolerance) << c.curve << " " << c.rectify << " " << c.in;
    }
    own[QV_ModMatrix::k_rectify] = 0;
    own[QV_ModMatrix::k_curve] = 0;
    float veryCompressed = amount(0.5f);
    own[QV_ModMatrix::k_curve] = 1;
    // Curve 1 lies midway between curve 0 and the straight line, which gives 50 here.
    EXPECT_NEAR(amount(0.5f), (veryCompressed + 50.0f) * 0.5f, 1e-3f);
}

TEST_F(MatrixFixture, Quantisation) {
    struct Case {
        int32_t q;
        float lo, hi, depth, current, out;
    };
    // Steps of 12 round to the nearest multiple with halves going up, so 17 gives 12 and 18 gives
    // 24. The scales 14, 16 and 18 go down to a note they contain: 4 becomes 3 and -1 becomes -2.
    // On a range of 0 to 120 with the target at 100, 24 would overshoot, so one step of 12
    // remains; likewise a target at 90 of 100 leaves room for 10. Number 21 lies past the end of
    // the list and leaves 17 alone.
    const Case cases[] = {
        {12, -100, 100, 17, 0, 12},  {12, -100, 100, 18, 0, 24}, {12, 0, 120, 20, 100, 12},
        {1, -100, 100, 2.4f, 0, 2},  {5, -100, 100, -12, 0, -10}, {14, -100, 100, 4, 0, 3},
        {14, -100, 100, 13, 0, 12},  {14, -100, 100, -1, 0, -2}, {18, -100, 100, 5, 0, 4},
        {16, -100, 100, 8, 0, 7},   {13, 0, 100, 10, 0, 12},    {13, 0, 100, 0.5f, 0, 0},
        {14, 0, 100, 30, 90, 10},    {21, -100, 100, 17, 0, 17},
    };
    for (const Case& c : cases) {
        route(c.lo, c.hi, c.depth);
        own[QV_ModMatrix::k_quantise] = c.q;
        EXPECT_FLOAT_EQ(amount(1.0f, c.current), c.out) << "q " << c.q << " depth " << c.depth;
    }
    // The second overtone is an octave, 12 semitones; the third is 12 * log2(3), about 19.02.
    EXPECT_FLOAT_EQ(QV_ModMatrix::overtone(2), 12.0f);
    EXPECT_NEAR(QV_ModMatrix::overtone(3), 19.0196f, 1e-3f);
}

TEST_F(MatrixFixture, BipolarSampleAndHoldTriggersOnRisingEdgesOnly) {
    route(-100, 100, 100);
    own[QV_ModMatrix::k_sampleHold] = 3;
    // Marks source 3, the trigger, as bipolar, which selects the thresholds around zero.
    pb->bipolarMasks[0] = 1u << 3;
    struct Step {
        float trigger, source, out;
    };
    // The trigger must fall clearly below zero before it can fire again. At 0.1 it samples 0.2;
    // the dip to -0.05 is too shallow to re-arm it, so the next 0.1 keeps 20. Only after -0.2 does
    // 0.1 take the new 0.6.
    const Step steps[] = {{-0.2f, 0.1f, 0.0f}, {0.1f, 0.2f, 20.0f}, {-0.05f, 0.3f, 20.0f}, {0.1f, 0.4f, 20.0f},
                          {-0.2f, 0.5f, 20.0f}, {0.1f, 0.6f, 60.0f}};
    for (const Step& step : steps) {
        pb->currentValues[3] = step.trigger;
        EXPECT_FLOAT_EQ(amount(step.source), step.out) << step.trigger;
    }
    // A unipolar trigger uses 0.5 / 0.45.
    pb->bipolarMasks[0] = 0;
    own[QV_ModMatrix::k_sampleHold + 0] = 3;
    // 0.4 is under the lower threshold and re-arms the trigger while 60 is still held; 0.6 then
    // crosses the upper one and samples 0.9.
    pb->currentValues[3] = 0.4f;
    EXPECT_FLOAT_EQ(amount(0.9f), 60.0f);
    pb->currentValues[3] = 0.6f;
    EXPECT_FLOAT_EQ(amount(0.9f), 90.0f);
}

TEST_F(MatrixFixture, RandomSourceDrawsOnEachTrigger) {
    am.sourceNames = {"", "Random"};
    route(-100, 100, 100);
    // The source is recognised as random by its name when the parameter change is announced.
    // Writing the number into the block, as route() does, is not enough.
    matrix->parameterChanged(QV_ModMatrix::k_source);
    own[QV_ModMatrix::k_sampleHold] = 3;
    pb->bipolarMasks[0] = 1u << 3;
    pb->currentValues[3] = 0.5f;
    // The source value passed in is 0, so a result other than 0 comes from the draw. It then holds
    // until the trigger has fallen and risen again.
    float first = amount(0.0f);
    pb->currentValues[3] = -0.5f;
    EXPECT_FLOAT_EQ(amount(0.0f), first);
    pb->currentValues[3] = 0.5f;
    float second = amount(0.0f);
    EXPECT_NE(first, second);
    for (float drawn : {first, second}) {
        EXPECT_GE(drawn, -100.0f);
        EXPECT_LT(drawn, 100.0f);
    }

    // Another name, another sequence.
    QV_ModMatrix other(&am, "MM2: ModMatrix 2", nullptr, 2);
    alignas(16) int32_t otherOwn[32] = {};
    std::memcpy(otherOwn, own, sizeof own);
    other.parameterRegion = reinterpret_cast<uint8_t*>(otherOwn);
    other.parameterChanged(QV_ModMatrix::k_source);
    other.prepareBlock(pb.get());
    pb->currentValues[3] = 0.5f;
    EXPECT_NE(other.computeEntry(&target->module, 0, 0, 0, pb.get(), &target->value(0), otherOwn), first);
}

TEST_F(MatrixFixture, SlewFollowsWithTheFastCoefficientAtAnyRate) {
    for (float rate : {44100.0f, 96000.0f, 384000.0f}) {
        pb->sampleRate = rate;
        // The rate is set before route() because prepareBlock, called there, reads it.
        route(0, 100, 100);
        EXPECT_NEAR(matrix->slewCoefficient(1), 1.0f - std::exp(-2.0f * 3.14159265f / 16.0f), 1e-5f) << rate;
        EXPECT_NEAR(matrix->slewCoefficient(1), 0.3248f, 1e-4f);
    }
    own[QV_ModMatrix::k_slew] = 1;
    float c = matrix->slewCoefficient(1);
    float first = amount(1.0f);
    // The slew starts at 1e-10 and covers the fraction c, about 0.3248, of the remaining distance
    // per call: 32.5 first, then 32.5 + 67.5 * 0.3248, about 54.4.
    EXPECT_NEAR(first, (100.0f - 1e-10f) * c, 1e-3f);
    EXPECT_NEAR(amount(1.0f), first + (100.0f - first) * c, 1e-3f);

    // A gate start on a per-voice target restarts the slew from the current value.
    target->module.replicaCount = 16;
    int32_t voice = 0, state = 1;
    float velocity = 1, pitch = 60;
    matrix->handleGateValues(&voice, &state, &velocity, &pitch, pb.get());
    EXPECT_FLOAT_EQ(amount(0.5f), 50.0f);
    QV_MidiEvent start(32, 0, 0, 0, 0);
    int32_t timestamp = 0;
    EXPECT_TRUE(matrix->handleEvent(start, timestamp));
    // Without the restart by the start event the slew would only have moved from 50 to about 40.3.
    EXPECT_FLOAT_EQ(amount(0.2f), 20.0f);
}

TEST_F(MatrixFixture, SourceValuesComeFromTheBufferForBufferedSources) {
    route(0, 100, 100);
    QV_ModSourceName names[4];
    // This code marks source 1 as one whose values are read from the modulation buffer.
    names[1].code = 0x8;
    std::vector<float> buffer(4 * QV_ProcessBlock::kSectionFloats, 0.0f);
    buffer[1 * QV_ProcessBlock::kSectionFloats + 7] = 0.25f;
    pb->modSourceNames = names;
    pb->modulationBuffer = buffer.data();
    pb->currentValues[1] = 0.75f;
    EXPECT_FLOAT_EQ(matrix->computeEntry(&target->module, 0, 0, 7, pb.get(), &target->value(0), own), 25.0f);
    // The same source gives 75 at unit 0, which is its current value of 0.75 and not the 0 stored
    // in the buffer.
    EXPECT_FLOAT_EQ(matrix->computeEntry(&target->module, 0, 0, 0, pb.get(), &target->value(0), own), 75.0f);
}

TEST(ModMatrix, ParameterSlotsAliasesAndLists) {
    ModulationAudioMan am;
    QV_ModMatrix matrix(&am, "MM1: ModMatrix 1", nullptr, 2);
    EXPECT_EQ(matrix.numParameters, 18);
    // Where each parameter's value lives in the matrix's block.
    const std::pair<int32_t, int32_t> slots[] = {{0, 0}, {3, 3}, {4, 4}, {5, 8}, {6, 12}, {13, 13}, {16, 25}, {17, 29}};
    for (const auto& [index, value] : slots) {
        ASSERT_NE(matrix.getParameterInfo(index), nullptr);
        EXPECT_EQ(matrix.valueOfParameter(index), value) << index;
    }
    EXPECT_EQ(matrix.getParameterInfo(18), nullptr);

    // The rectifier keeps its old name as an alias, so "Polar1" lines of older patches set "Rect1".
    QV_ParameterInfo* rect = matrix.getParameterInfo(8);
    EXPECT_STREQ(rect->shortName, "Rect1");
    // Both names share one buffer. "Rect1" and its terminator take six characters, so the alias
    // begins at offset 6.
    EXPECT_STREQ(rect->shortName + 6, "Polar1");
    EXPECT_TRUE(rect->hasAliases);

    const QV_ValueName* list = nullptr;
    // The return value is the number of names. Parameter 5 has none and returns 0.
    EXPECT_EQ(matrix.getValueStringList(0, &list), 2);
    EXPECT_EQ(matrix.getValueStringList(7, &list), 21);
    EXPECT_STREQ(list[20], "fifths and octaves");
    EXPECT_EQ(matrix.getValueStringList(8, &list), 6);
    EXPECT_EQ(matrix.getValueStringList(10, &list), 4);
    EXPECT_EQ(matrix.getValueStringList(6, &list), 5);
    EXPECT_EQ(matrix.getValueStringList(5, &list), 0);
}

TEST(ModMatrix, SourceChangesAreLoggedAndReachTheLinks) {
    ModulationAudioMan am;
    am.sourceNames = {"", "Velocity", "LFO 1"};
    QV_ModMatrix matrix(&am, "MM1: ModMatrix 1", nullptr, 2);
    alignas(16) int32_t own[32] = {};
    // parameterChanged reads the new value from the block, so the block must be attached and
    // filled first.
    matrix.parameterRegion = reinterpret_cast<uint8_t*>(own);
    own[QV_ModMatrix::k_source] = 2;
    own[QV_ModMatrix::k_via] = 1;
    LogCapture log;
    matrix.parameterChanged(QV_ModMatrix::k_source);
    matrix.parameterChanged(QV_ModMatrix::k_via);
    EXPECT_TRUE(log.contains("Matrix MM1: ModMatrix 1 changes Modulator to 2")) << log.text();
    EXPECT_TRUE(log.contains("Matrix MM1: ModMatrix 1 changes Via to 1")) << log.text();
    // There is one source and one via for the whole matrix, copied to each link. No prepareBlock
    // has run here, so the change message alone brings them there.
    EXPECT_EQ(matrix.getLink(1)->source, 2);
    EXPECT_EQ(matrix.getLink(3)->via, 1);
}
