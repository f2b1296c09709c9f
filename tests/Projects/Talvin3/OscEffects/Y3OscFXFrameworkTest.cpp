#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/Projects/Talvin3/OscEffects/OscFXTestSupport.h"
#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"
#include "Projects/Talvin3/OscEffects/Y3_OscFXMenu.h"
#include "support/LogCapture.h"

using namespace oscfxtest;

namespace {

// The framework's own operations, on an effect that does nothing itself.
class PlainEffect : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Plain"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) override {}
};

constexpr int kSections = 8;

// A modulation buffer of kSections sources; source 3 carries the given values from chunk 0 on.
struct ModulationBuffer {
    std::vector<float> values = std::vector<float>(16 * kSections, 0.0f);
    void setSource3(std::initializer_list<float> v) {
        int i = 0;
        for (float x : v) values[16 * 3 + i++] = x;
    }
};

// Scans four chunks of source 3 and returns whether a trigger was taken.
bool scanAndTake(PlainEffect& fx, const FxSlotParameters& p, FxSlotState& s, std::initializer_list<float> values) {
    ModulationBuffer buffer;
    buffer.setSource3(values);
    const int first = 0;
    const int count = 4;
    fx.scanTrigger(buffer.values.data(), first, count, kSections, p, s);
    return fx.takeTrigger(p, s);
}

}  // namespace

TEST(OscFXMenu, RegisteredAtLoadWithFamiliesApartAndAlphabetical) {
    const QV_NamedEntryRegistry::Entry* entry = Y3_OscFXMenu::entry();
    ASSERT_NE(entry, nullptr);
    std::string text;
    for (const auto& item : entry->items) text += std::to_string(item.key) + " " + item.name + "|";
    EXPECT_EQ(text,
              "0 none|-1 -|3 Curve Filter|1 Filter|6 Formant|4 Sparse|5 Spectral Focus|2 Tone Works|-1 -|"
              "10 Delta X|12 Map-o-Matic|11 Phase Distortion|9 Scrambler|8 Symmetry|7 Sync|13 Wrap & Zap|-1 -|"
              "16 Dual Wave|14 Window|15 Zoom|-1 -|"
              "21 Dissociate|19 Posterize|17 Spectral Decay|18 Spectral Noise|20 Twinkles|");
}

TEST(OscFXTrigger, RisingEdgesWithHysteresisAfterATake) {
    PlainEffect fx;
    FxSlotParameters p = slot(1);
    p.trigger = 3;
    auto s = freshState();
    const std::initializer_list<float> resting = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                                  0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const std::initializer_list<float> lowWiggle = {0.0f, 0.15f, 0.0f, 0.15f, 0.0f, 0.15f, 0.0f, 0.15f,
                                                    0.0f, 0.15f, 0.0f, 0.15f, 0.0f, 0.15f, 0.0f, 0.15f};

    // A source that rises to 0.5 and rests there gives one trigger only.
    EXPECT_TRUE(scanAndTake(fx, p, *s, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                        0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(s->triggerArmed, 1);
    EXPECT_FALSE(scanAndTake(fx, p, *s, resting));
    EXPECT_FALSE(scanAndTake(fx, p, *s, resting));
    // Without a take in between the resting source also stays one trigger.
    auto u = freshState();
    ModulationBuffer buffer;
    buffer.setSource3({0.0f, 0.5f});
    for (int i = 2; i < 16; ++i) buffer.values[16 * 3 + i] = 0.5f;
    const int first = 0;
    const int count = 4;
    fx.scanTrigger(buffer.values.data(), first, count, kSections, p, *u);
    for (int i = 0; i < 16; ++i) buffer.values[16 * 3 + i] = 0.5f;
    fx.scanTrigger(buffer.values.data(), first, count, kSections, p, *u);
    EXPECT_TRUE(fx.takeTrigger(p, *u));
    EXPECT_FALSE(scanAndTake(fx, p, *u, resting));

    // After a take, rises that stay below 0.2 count only once the source has passed 0.2.
    auto t = freshState();
    EXPECT_TRUE(scanAndTake(fx, p, *t, {0.0f, 0.15f}));
    EXPECT_FALSE(scanAndTake(fx, p, *t, lowWiggle));
    EXPECT_EQ(t->triggerArmed, 1);
    EXPECT_FALSE(scanAndTake(fx, p, *t, {0.3f, 0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(t->triggerArmed, 0);
    EXPECT_TRUE(scanAndTake(fx, p, *t, lowWiggle));
    // A pending trigger is handed out once.
    EXPECT_FALSE(fx.takeTrigger(p, *t));
}

TEST(OscFXTrigger, ScansOnlyTheCallsChunksOfAValidSource) {
    PlainEffect fx;
    ModulationBuffer buffer;
    // An edge in chunk 2 of source 3, and another one in the neighbouring source.
    buffer.values[16 * 3 + 8] = 0.0f;
    buffer.values[16 * 3 + 9] = 1.0f;
    buffer.values[16 * 4 + 1] = 1.0f;
    struct Case {
        int source, first, count;
        bool triggers;
    } cases[] = {
        {3, 0, 2, false},  // chunks 0..1 only
        {3, 2, 1, true},
        {3, 1, 3, true},
        {3, 3, 1, false},
        {3, 3, 4, false},   // a call that claims to reach past the section reads no further than it
        {0, 0, 4, false},   // no source
        {-2, 0, 4, false},
        {kSections, 0, 4, false},       // one beyond the buffer's sources
        {1 << 28, 0, 4, false},         // a patch value far out of range
        {3, 0, 0, false},
    };
    for (const Case& c : cases) {
        FxSlotParameters p = slot(1);
        p.trigger = c.source;
        auto s = freshState();
        fx.scanTrigger(buffer.values.data(), c.first, c.count, kSections, p, *s);
        EXPECT_EQ(s->triggerPending != 0, c.triggers) << "source " << c.source << " first " << c.first;
    }
}

TEST(OscFXGuide, PositionsPickAndBlendTheThreeGuides) {
    PlainEffect fx;
    FlatGuides guides(-1.0f, 0.2f, 1.0f);
    FxSlotParameters p = slot(1);
    guides.attach(p);
    std::vector<float> out(kWave);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float position, expected;
    } cases[] = {{0.0f, -1.0f}, {0.5f, 0.2f},  {1.0f, 1.0f},  {0.25f, -0.4f}, {0.75f, 0.6f},
                 {-3.0f, -1.0f}, {nan, -1.0f}, {7.0f, 1.0f}};
    for (const Case& c : cases) {
        fx.renderGuide(p, out.data(), nullptr, false, c.position);
        EXPECT_FLOAT_EQ(out[0], c.expected) << "position " << c.position;
        EXPECT_FLOAT_EQ(out[kWave - 1], c.expected);
    }
    // Exactly the middle and the last guide at 0.5 and 1.
    fx.renderGuide(p, out.data(), nullptr, false, 0.5f);
    EXPECT_EQ(out[100], 0.2f);
    fx.renderGuideSpectrum(p, out.data(), nullptr, 1.0f);
    EXPECT_EQ(out[5], 11.0f);
    fx.renderGuideSpectrum(p, out.data(), nullptr, 0.5f);
    EXPECT_EQ(out[5], 10.2f);
}

TEST(OscFXGuide, UnipolarDestinationAndBipolarTap) {
    PlainEffect fx;
    FlatGuides guides(-0.6f, 0.0f, 0.0f);
    FxSlotParameters p = slot(1);
    guides.attach(p);
    std::vector<float> out(kWave), tap(kWave);
    fx.renderGuide(p, out.data(), tap.data(), true, 0.0f);
    EXPECT_FLOAT_EQ(out[7], 0.2f);
    EXPECT_FLOAT_EQ(tap[7], -0.6f);

    // With a tap the spectrum render hands the bipolar wave to the tap and the spectrum to the destination.
    std::vector<float> spectrum(kWave, 0.0f);
    fx.renderGuideSpectrum(p, spectrum.data(), tap.data(), 0.0f);
    EXPECT_FLOAT_EQ(tap[3], -0.6f);
    EXPECT_FLOAT_EQ(spectrum[3], 9.4f);
}

TEST(OscFXGuide, CurveSourceRendersTheMorphAtAHundredTimesThePosition) {
    PlainEffect fx;
    ConstantProvider provider(0.5f);
    fx.init(&provider, nullptr);
    FxSlotParameters p = slot(1);
    p.curve = 1;
    std::vector<float> out(kWave), tap(kWave);
    fx.renderGuide(p, out.data(), tap.data(), true, 0.3f);
    EXPECT_FLOAT_EQ(provider.lastPosition, 30.0f);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(tap[0], 0.5f);
    fx.renderGuide(p, out.data(), nullptr, true, 4.0f);
    EXPECT_FLOAT_EQ(provider.lastPosition, 100.0f);
    fx.renderGuideSpectrum(p, out.data(), nullptr, -1.0f);
    EXPECT_FLOAT_EQ(provider.lastPosition, 0.0f);
    EXPECT_FLOAT_EQ(out[9], 0.5f);

    // Any other source leaves the destination alone.
    p.curve = 2;
    std::vector<float> untouched(kWave, 3.0f);
    fx.renderGuide(p, untouched.data(), nullptr, false, 0.5f);
    EXPECT_EQ(untouched[10], 3.0f);
}

TEST(OscFXGuide, NotANumberFromTheCurveIsLoggedAndKept) {
    PlainEffect fx;
    ConstantProvider provider(std::numeric_limits<float>::quiet_NaN());
    fx.init(&provider, nullptr);
    FxSlotParameters p = slot(1);
    p.curve = 1;
    std::vector<float> out(kWave);
    LogCapture log;
    fx.renderGuide(p, out.data(), nullptr, true, 0.5f);
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_TRUE(log.contains("Boah ey. 0.50 0.50 50.00 0\n")) << log.text();
    EXPECT_TRUE(log.contains("Boah ey. 0.50 0.50 50.00 2047"));
}

TEST(OscFXReset, BaseMarksTheStateFresh) {
    PlainEffect fx;
    auto s = freshState();
    FxSlotParameters p = slot(1);
    fx.reset(p, *s);
    EXPECT_EQ(s->fresh, 1);
}
