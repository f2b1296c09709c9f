// The key-to-pitch rule of the voice render, the tuned interval and the shared random source.
#include <gtest/gtest.h>

#include <cmath>

#include "VoxarumFrame/Voices/QV_VoicePitch.h"
#include "VoxarumFrame/Voices/QV_VoiceRandom.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"

namespace VoicePitchTests {

namespace {

// Stands in for a tuning master that raises key 60 alone by a quarter semitone.
class RetuningClient : public Platform::MTS::QV_MTSClient {
public:
    bool hasMaster() override { return true; }
    double retuningSemitones(int key, int channel) override {
        lastChannel = channel;
        return key == 60 ? 0.25 : 0.0;
    }
    // No MIDI channel has the number 99, so a later 5 can only come from the pitch rule handing
    // its channel on.
    int lastChannel = 99;
};

QV_VoiceCircuitSettings plainSettings() {
    QV_VoiceCircuitSettings s{};
    // Each key maps to itself, so the table changes nothing until a test overwrites an entry.
    for (int k = 0; k < 128; ++k) s.tuningTable[k] = float(k);
    return s;
}

TEST(VoicePitch, RuleAppliesTransposeQuantizeTuningClampAndDrift) {
    const struct {
        const char* what;
        int32_t transpose, quantize, tuningMode, drift, voice;
        // Expected pitches lie 12 above the played key. The high clamp row reaches 150 + 24 = 174,
        // is held at 160 and gives 172; the low one reaches -44, is held at -32 and gives -20.
        // Voice 39 drifts like voice 3, as 39 - 36 = 3.
        float key, expected;
    } rows[] = {
        {"plain", 0, 0, 0, 0, 0, 60, 72},
        {"transpose", -12, 0, 0, 0, 0, 60, 60},
        {"quantize 0x091: 62 plays 60", 0, 0x091, 0, 0, 0, 62, 72},
        {"quantize keeps an allowed class", 0, 0x091, 0, 0, 0, 64, 76},
        {"quantize below zero", 0, 0x091, 0, 0, 0, -3, -5 + 12},
        {"clamp high", 24, 0, 0, 0, 0, 150, 172},
        {"clamp low", -24, 0, 0, 0, 0, -20, -20},
        {"drift voice 3", 0, 0, 0, 1, 3, 60, 72.03f},
        {"drift voice 4", 0, 0, 0, 1, 4, 60, 71.968f},
        {"drift wraps after 36", 0, 0, 0, 1, 39, 60, 72.03f},
    };
    for (const auto& r : rows) {
        QV_VoiceCircuitSettings s = plainSettings();
        s.transpose = r.transpose;
        s.quantizeKeys = r.quantize;
        s.tuningMode = r.tuningMode;
        s.drift = r.drift;
        EXPECT_NEAR(QV_VoicePitch::pitchOf(s, nullptr, r.key, 0, r.voice), r.expected, 1e-4) << r.what;
    }
}

TEST(VoicePitch, TuningTableAndTuningMasterReplaceTheKey) {
    QV_VoiceCircuitSettings s = plainSettings();
    s.tuningMode = 1;
    s.tuningTable[60] = 59.5f;
    // 130 tells a table read from a mere clamp of the key, which would give 127 + 12 = 139.
    s.tuningTable[127] = 130.0f;
    EXPECT_FLOAT_EQ(QV_VoicePitch::pitchOf(s, nullptr, 60, 0, 0), 71.5f);
    EXPECT_FLOAT_EQ(QV_VoicePitch::pitchOf(s, nullptr, 200, 0, 0), 142.0f);  // index clamped to 127

    // With the table off, only the master moves the pitch: 60 + 0.25 + 12 = 72.25.
    s.tuningMode = 0;
    RetuningClient master;
    EXPECT_FLOAT_EQ(QV_VoicePitch::pitchOf(s, &master, 60, 5, 0), 72.25f);
    EXPECT_EQ(master.lastChannel, 5);
}

TEST(VoicePitch, TunedIntervalFollowsTheVoicesKey) {
    VoiceCircuitFixture f;
    QV_VoiceCircuitSettings* s = f.circuit->settings();
    ASSERT_NE(s, nullptr);
    s->quantizeKeys = 0x091;
    s->transpose = 0;
    QV_VoiceRecord* v = f.circuit->voice(2);
    v->key1 = 60;
    v->key2 = 64;
    // From 60, two semitones up lands on 62, which the scale plays as 60.
    EXPECT_NEAR(f.circuit->getTunedInterval(2.0f, 2, false), 0.0f, 1e-4);
    // The last argument picks the key to measure from: false takes key1, true key2.
    EXPECT_NEAR(f.circuit->getTunedInterval(3.0f, 2, true), 3.0f, 1e-4);  // 64 + 3 = 67
    // For voice 99 the interval comes back unscaled.
    EXPECT_FLOAT_EQ(f.circuit->getTunedInterval(5.0f, 99, false), 5.0f);
}

TEST(VoiceRandom, FollowsTheGeneratorAndStaysInRange) {
    QV_VoiceRandom::seed(1, 2);
    const uint32_t state = 1u + (2u ^ 0x8C52Fu) + 0x3336A4C3u;
    // The low 23 bits, divided by 2^23 and doubled, span 0 to just under 2; here 0x3F69F1 gives
    // about -0.00916.
    const float expected = 2.0f * float(state & 0x7FFFFF) / 8388608.0f - 1.0f;
    EXPECT_FLOAT_EQ(QV_VoiceRandom::next(), expected);
    for (int k = 0; k < 1000; ++k) {
        const float r = QV_VoiceRandom::next();
        ASSERT_GE(r, -1.0f);
        // The largest 23-bit value still lands just below 1, so the upper end is excluded.
        ASSERT_LT(r, 1.0f);
    }
}

}  // namespace

}  // namespace VoicePitchTests
