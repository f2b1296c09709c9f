// The LFO module: parameter records and their run-time adjustments, value lists and texts, pointers, source
// names, messages and gate handling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/ObjectLibrary/Modulators/LfoTestSupport.h"
#include "ObjectLibrary/Modulators/QV_LfoGenerators.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {

// Passed where a test wants the module as its constructor leaves it; productSetup takes the same
// place for the product's settings.
auto noSetup = [](QV_Lfo&) {};

// The list is asked for first: the order in which a call's arguments are worked out is the compiler's.
std::string names(QV_Lfo& lfo, int32_t index) {
    const QV_ValueName* list = nullptr;
    const int32_t count = lfo.getValueStringList(index, &list);
    std::string joined;
    // Commas go between entries and not after the last, so two entries read "free,gate". A count
    // of 0 leaves the list unread and gives an empty string.
    for (int32_t i = 0; i < count; ++i) joined += std::string(list[i]) + (i + 1 < count ? "," : "");
    return joined;
}

TEST(LfoModule, DefaultsFollowTheInstanceNumberInTheName) {
    // The third name contains a 1 too, but at its start, and it gets the same defaults as LFO2: a
    // 1 just anywhere in the name does not select the first LFO's defaults.
    struct Case {
        const char* name;
        float sync;
        float depth;
    } cases[] = {{"LFO1: LFO 1", 2, 100}, {"LFO2: LFO 2", 6, 0}, {"1FO: Other", 6, 0}};
    for (const Case& c : cases) {
        FakeAudioMan am;
        QV_Lfo lfo(&am, c.name, true, false);
        EXPECT_EQ(lfo.getParameterInfo(0)->defaultValue, c.sync) << c.name;
        EXPECT_EQ(lfo.getParameterInfo(9)->defaultValue, c.depth) << c.name;
    }
}

TEST(LfoModule, LayoutAndVariantRecords) {
    FakeAudioMan am;
    QV_Lfo product(&am, "LFO1: LFO 1", true, false);
    QV_Lfo symmetric(&am, "SLFO: Sym", true, true);
    QV_Lfo plain(&am, "PLFO: Plain", false, false);
    // Masked first, so that further flags on the object do not fail the test.
    EXPECT_EQ(product.flags & QV_Lfo::kFlags, QV_Lfo::kFlags);
    EXPECT_EQ(product.numParameters, 13);
    EXPECT_EQ(plain.numParameters, 7);
    EXPECT_EQ(product.numModSources, 1);
    EXPECT_EQ(symmetric.numModSources, 4);
    EXPECT_EQ(symmetric.numBufferSections, 4);
    // The rig sizes its parameter storage by this figure: 80 / 4 + 4 = 24 words.
    EXPECT_EQ(product.getParameterSize(), 80);

    // With 13 parameters the last index is 12, so 13 is the first one without a record.
    EXPECT_EQ(product.getParameterInfo(13), nullptr);
    // The rate shows in a second unit as well; the product's records themselves are in the product's table.
    QV_ParameterInfo* rate = product.getParameterInfo(10);
    EXPECT_TRUE(rate->hasAltUnit);
    EXPECT_EQ(rate->altUnitKind, 5);
    // Index 2 depends on the variant: a symmetry with default 50 here, a wave in the product.
    // ParameterPointers expects two different fields for the same reason.
    EXPECT_STREQ(symmetric.getParameterInfo(2)->shortName, "Sym");
    EXPECT_EQ(symmetric.getParameterInfo(2)->defaultValue, 50.0f);
    EXPECT_EQ(symmetric.getParameterInfo(8)->flags, 0x60014u);
    EXPECT_EQ(plain.getParameterInfo(1)->maxValue, 32.0f);
}

TEST(LfoModule, TriggerRangeAndListsByVariant) {
    FakeAudioMan am;
    QV_Lfo free(&am, "LFO1: LFO 1", true, true);
    // Set before the record is fetched. This module differs from the product one below in being
    // symmetric and free running; together that leaves two trigger choices (0 to 1) instead of
    // four (0 to 3).
    free.setFreeRunning(1);
    QV_ParameterInfo* trig = free.getParameterInfo(1);
    EXPECT_EQ(trig->minValue, 0.0f);
    EXPECT_EQ(trig->maxValue, 1.0f);
    EXPECT_EQ(trig->defaultValue, 0.0f);
    const QV_ValueName* list = nullptr;
    EXPECT_EQ(names(free, 1), "free,gate");
    EXPECT_EQ(free.getValueStringList(2, &list), 0);

    QV_Lfo product(&am, "LFO1: LFO 1", true, false);
    EXPECT_EQ(product.getParameterInfo(1)->maxValue, 3.0f);
    EXPECT_EQ(names(product, 1), "sync,gate,single,random");
    EXPECT_EQ(names(product, 2),
              "sine,triangle,saw up,saw down,sqr hi-lo,sqr lo-hi,rand hold,rand glide");
    EXPECT_EQ(names(product, 5), "bipolar,positive");
    // Asserted, because the lines below read up to entry 26 and would run past a shorter list.
    // List positions are not parameter values: sync -3 is entry 0 ("0.1s") and sync 4 is entry 7
    // ("1/4"), so the position is the value plus 3.
    ASSERT_EQ(product.getValueStringList(0, &list), 27);
    EXPECT_STREQ(list[0], "0.1s");
    EXPECT_STREQ(list[7], "1/4");
    EXPECT_STREQ(list[26], "8/1");
    EXPECT_EQ(product.getValueStringList(3, &list), 0);

    QV_Lfo plain(&am, "PLFO: Plain", false, false);
    // The plain variant's parameter 1 runs up to 32, and "off" at 0 makes that 33 entries.
    ASSERT_EQ(plain.getValueStringList(1, &list), 33);
    EXPECT_STREQ(list[0], "off");
    EXPECT_STREQ(list[1], "each bar");
    EXPECT_STREQ(list[2], "2 bars");
    EXPECT_STREQ(list[32], "32 bars");
}

TEST(LfoModule, ParameterPointers) {
    LfoUnderTest t("LFO1: LFO 1", true, false, 1, noSetup);
    LfoUnderTest s("SLFO: Sym", true, true, 1, noSetup);
    // The meter value lives in the module object itself, whereas the other pointers lead into the
    // parameter block.
    EXPECT_EQ(t.lfo->getParameterPointer(4), &t.lfo->meterValue);
    EXPECT_EQ(t.lfo->getParameterPointer(2), &t.p().wave);
    EXPECT_EQ(s.lfo->getParameterPointer(2), &s.p().sym);
    EXPECT_EQ(t.lfo->getParameterPointer(10), &t.p().rate);
    EXPECT_EQ(t.lfo->getParameterPointer(12), &t.p().rateAmount);
    EXPECT_EQ(t.lfo->getParameterPointer(13), nullptr);
}

class LfoRateText : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t i = 0; i < 13; ++i) t.audioMan.addParameter(0, i, *t.lfo->getParameterInfo(i), 0.0f);
    }
    std::string text(int32_t index, float value) { return t.lfo->getAlternativeValueString(index, value, 0).format(); }
    // The expected text comes from the converter too, so these tests check the frequency and do
    // not depend on how hertz values are written.
    std::string hertz(float value) { return QV_ValueToString::HertzConverter().convertFloat(0, value).format(); }
    LfoUnderTest t{"LFO1: LFO 1", true, false, 1, noSetup};
};

TEST_F(LfoRateText, SyncedRateFollowsTheTempo) {
    t.p().sync = 4;  // "1/4"
    // The rig starts at tempo 120, which is two quarter notes a second and so 2 Hz for "1/4";
    // tempo 60 halves that to 1 Hz. There a rate value of 1.0 brings it back to 2 Hz.
    EXPECT_EQ(text(10, 0.0f), hertz(2.0f));
    t.rig->block().tempo = 60.0;
    EXPECT_EQ(text(10, 0.0f), hertz(1.0f));
    EXPECT_EQ(text(10, 1.0f), hertz(2.0f));
}

TEST_F(LfoRateText, FreeRateIgnoresTheTempoAndOtherParametersHaveNone) {
    t.p().sync = -3;  // "0.1s"
    for (double tempo : {60.0, 120.0, 177.0}) {
        t.rig->block().tempo = tempo;
        // A cycle of 0.1 seconds is 1 / 0.1 = 10 Hz at whatever tempo.
        EXPECT_EQ(text(10, 0.0f), hertz(10.0f));
    }
    QV_ValueString phase = t.lfo->getAlternativeValueString(3, 50.0f, 0);
    EXPECT_STREQ(phase.valueText, "");
    EXPECT_STREQ(phase.unitText, "");
}

TEST(LfoModule, SourceNamesAndCodes) {
    FakeAudioMan am;
    QV_Lfo symmetric(&am, "LFO1: LFO 1", true, true);
    // One slot serves all calls, so a call that failed to write the name would show the previous
    // one.
    QV_ModSourceName slot;
    const char* expected[] = {"LFO1 Tri", "LFO1 Sqr", "LFO1 Rnd", "LFO1 Sine"};
    for (int k = 0; k < 4; ++k) {
        symmetric.getModSourceName(k, &slot);
        EXPECT_STREQ(slot.name, expected[k]);
        // In the symmetric module just the first output carries the extra bit 0x800000; the plain
        // module's single output goes without it.
        EXPECT_EQ(slot.code, k == 0 ? 0x880003u : 0x80003u);
        EXPECT_EQ(slot.lastValue, 1);
    }
    QV_Lfo plain(&am, "LFO2: LFO 2", false, false);
    plain.getModSourceName(0, &slot);
    EXPECT_STREQ(slot.name, "LFO 2");
    EXPECT_EQ(slot.code, 0x80003u);
}

TEST(LfoModule, VoiceMessagesAndSampleRate) {
    LfoUnderTest t("LFO1: LFO 1", true, false, 2, productSetup);
    EXPECT_FLOAT_EQ(t.p().smoothing, float(2.0 * std::sin(251.32741928100586 / 48000.0)));
    // productSetup runs before the rig hands out memory, so the module has to keep these settings
    // itself and bring them into the zeroed block afterwards.
    EXPECT_EQ(t.p().delayTimeScale, 1.6f);
    EXPECT_EQ(t.p().fadeTimeLinear, 1);
    EXPECT_EQ(t.p().outputSection, ModuleRig::kSection);
    t.lfo->receiveMessage(nullptr, QV_Message_VoicesIdle, 0, nullptr);
    EXPECT_EQ(t.lfo->restartPending, 0);
    t.lfo->receiveMessage(nullptr, QV_Message_VoicesActive, 0, nullptr);
    EXPECT_EQ(t.lfo->restartPending, 1);

    // Puts the second voice copy in the middle of a cycle; using voice 1 shows that the reset
    // reaches beyond the first copy.
    t.state(1).phase = 0.7;
    t.state(1).barCounter = 3;
    t.state(1).triggerState = 1;
    t.state(1).fadeLevel = 0.5f;
    t.lfo->setSampleRate(&t.rig->block());
    EXPECT_EQ(t.state(1).phase, 0.0);
    EXPECT_EQ(t.state(1).barCounter, 0);
    EXPECT_EQ(t.state(1).triggerState, 0);
    EXPECT_EQ(t.state(1).fadeLevel, 0.5f);  // the fade is the gate's business
}

TEST(LfoModule, GateModes) {
    LfoUnderTest t("LFO1: LFO 1", true, false, 2, productSetup);
    t.p().sync = 4;
    t.p().trig = 1;  // gate
    t.state(1).phase = 0.7;
    t.state(1).fadeLevel = 1.0f;
    t.gate(1);
    EXPECT_EQ(t.state(1).phase, 0.0);
    EXPECT_EQ(t.state(1).fadeLevel, 0.0f);
    ASSERT_EQ(t.rig->listener.messages.size(), 1u);
    EXPECT_EQ(t.rig->listener.messages[0].argument, 1);

    // The listener records gate-on and gate-off messages alike, so the unchanged count of 1 means
    // that none of these four calls sent either. With two voices the valid indices are 0 and 1.
    t.gate(1, 0);  // gate off: ignored
    t.gate(1, 2);
    t.gate(2);  // no such voice copy
    t.gate(-1);
    EXPECT_EQ(t.rig->listener.messages.size(), 1u);

    t.p().trig = 3;  // random
    t.gate(0);
    // The start is random, so only its range can be tested: 0 is allowed, 1 is not, as it would
    // already be the next cycle.
    EXPECT_GE(t.state(0).phase, 0.0);
    EXPECT_LT(t.state(0).phase, 1.0);

    t.p().trig = 0;  // sync: the phase waits for the next call, then follows the song position
    t.state(0).phase = 0.3;
    t.rig->block().position = 2.25;  // quarter notes: a quarter of a "1/4" cycle
    t.gate(0);
    EXPECT_EQ(t.state(0).phase, 0.3);
    EXPECT_EQ(t.state(0).syncRequest, 1);
    t.rig->run(0);
    // The "1/4" cycle runs at 2 Hz at tempo 120, so four samples advance the phase by 2 * 4 /
    // 48000 = g. run() covers four units of four values, hence 16 steps from 0.25 to about
    // 0.252667.
    double g = 8.0 / 48000.0;
    EXPECT_NEAR(t.state(0).phase, 0.25 + 16 * g, 1e-9);
}

}  // namespace
