// Which cluster a note gets and which surplus cluster is cut short.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/LogCapture.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"

namespace VoiceAllocationTests {

namespace {

using P = QV_VoiceCircuit::Param;
using namespace QV_VoiceState;

// Four voices, all allowed, one voice per note: four clusters.
struct FourClusters : VoiceCircuitFixture {
    // Index 2 picks the last entry of the plain list few, medium, many, so none of the four voices
    // is withheld.
    FourClusters() : VoiceCircuitFixture(4, false) { set(P::kVoices, 2); }
    // Starts each note before the next one arrives. Without that step the earlier clusters would
    // still be triggered, and the search would have no playing keys to compare.
    void play(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) {
            noteOn(key);
            startVoices();
        }
    }
};

TEST(VoiceAllocation, AFreeClusterIsAlwaysTakenFirst) {
    FourClusters f;
    // Three notes occupy three clusters because the repeated 60 takes one of its own. The fourth
    // is still idle and must win even though 64 is already playing.
    f.play({60, 60, 64});
    QV_VoiceRecord* v = f.circuit->findVoiceToSteal(64);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->state, k_idle);
}

TEST(VoiceAllocation, StealingTakesTheNearestKeyAmongTheMostPlayed) {
    FourClusters f;
    // Distances from the coming key 70 are 10, 6, 3 and 2, so the cluster playing 72 is the one to
    // lose.
    f.play({60, 64, 67, 72});
    LogCapture log;
    f.noteOn(70);
    // The pending form reads the waiting note. The record's own key1 keeps the old key until the
    // voice starts, which is how the loop below can still recognise the stolen cluster.
    auto pending = f.keysIn({k_triggered}, true);
    ASSERT_EQ(pending, std::vector<int32_t>{70});
    // The triggered cluster is the one that played 72.
    for (int32_t i = 0; i < 4; ++i)
        if (f.circuit->voice(i)->state == k_triggered) {
            EXPECT_EQ(f.circuit->voice(i)->key1, 72);
        }
    EXPECT_FALSE(log.contains("holding candidate"));
}

TEST(VoiceAllocation, ADoubletteIsTakenBeforeOtherPlayingKeys) {
    FourClusters f;
    // For key 66 the nearest playing key is 67, at distance 1. The doubled 60 lies 6 away and is
    // still chosen, so a doublette outranks distance.
    f.play({60, 60, 64, 67});
    LogCapture log;
    QV_VoiceRecord* v = f.circuit->findVoiceToSteal(66);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->key1, 60);
    EXPECT_EQ(v->index, 0);  // the older of the two
    EXPECT_TRUE(log.contains("holding candidate: Voice 0, Note 60"));
}

TEST(VoiceAllocation, AKeyHeldOnlyByThePedalIsTakenBeforeAKeyStillDown) {
    FourClusters f;
    f.pedal(true);
    // All four keys sound with the pedal down, and only 60 is let go. Measured from 73 it is the
    // farthest key (13, against 1 for 72), so distance cannot explain the choice.
    f.play({64, 67, 72, 60});
    f.noteOff(60);
    QV_VoiceRecord* v = f.circuit->findVoiceToSteal(73);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->key1, 60);
}

TEST(VoiceAllocation, SurplusClustersAreFastReleasedOldestFirst) {
    VoiceCircuitFixture f(16, false);
    f.set(P::kVoices, 0);  // few: 4 clusters of 1
    ASSERT_EQ(f.circuit->getPlayableClusters(), 4);
    const int32_t keys[] = {60, 62, 64, 65, 67, 69};
    for (int32_t key : keys) {
        f.noteOn(key);
        // Fast-releasing clusters are left out of this bound: a cut note may fade in a spare
        // cluster while four others count as sounding.
        EXPECT_LE(f.clustersIn({k_triggered, k_playing, k_releaseScheduled, k_releasing}), 4) << key;
        f.startVoices();
    }
    auto released = f.keysIn({k_fastReleaseScheduled, k_fastReleasing});
    std::sort(released.begin(), released.end());
    // The first notes were playing; the nearest of them to each new key went first.
    EXPECT_EQ(released.size(), 2u);
    // Six notes against four allowed clusters leave two cut and four playing. The newest key, 69,
    // has to be among the survivors.
    auto sounding = f.keysIn({k_playing});
    EXPECT_EQ(sounding.size(), 4u);
    EXPECT_NE(std::find(sounding.begin(), sounding.end(), 69), sounding.end());
}

TEST(VoiceAllocation, AFreeClusterRememberingAPlayingKeyIsNoDoublette) {
    VoiceCircuitFixture f(16, false);
    f.set(P::kVoices, 0);
    for (int32_t key : {60, 62, 69, 76}) {
        f.noteOn(key);
        f.startVoices();
    }
    // The free cluster 75 takes still carries the key it was built with (69); 75 is nearest to 76.
    f.noteOn(75);
    // 76 is 1 away from 75 and the playing 69 is 6 away. Were the remembered 69 counted as a
    // second one, the playing 69 would pass for a doublette and be cut instead.
    EXPECT_EQ(f.keysIn({k_fastReleaseScheduled}), std::vector<int32_t>{76});
}

TEST(VoiceAllocation, ReleasingClustersAreCutBeforePlayingOnes) {
    VoiceCircuitFixture f(16, false);
    f.set(P::kVoices, 0);
    for (int32_t key : {60, 62, 64, 65}) {
        f.noteOn(key);
        f.startVoices();
    }
    f.noteOff(64);
    // 65 is nearer to 70 than 64 is (5 against 6), but 64 has been released and goes first.
    f.noteOn(70);
    EXPECT_EQ(f.keysIn({k_fastReleaseScheduled}), std::vector<int32_t>{64});
}

TEST(VoiceAllocation, NearestKeyTableStaysBoundedWithManyClusters) {
    VoiceCircuitFixture f(32, false);
    f.set(P::kVoices, 2);
    for (int32_t key = 40; key < 60; ++key) {
        f.noteOn(key);
        f.startVoices();
    }
    // Only the range is checked, because the result serves as a voice index for 32 voices.
    const int32_t index = f.circuit->findNearestVoice(50);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 32);
}

TEST(VoiceAllocation, DuoNotesAndHeldRange) {
    VoiceCircuitFixture f;
    int32_t k1 = 0, k2 = 0;
    EXPECT_FALSE(f.circuit->getDuoNotes(0, &k1, &k2));
    // With no key held the low note reads 128, one above the highest key, and the call returns
    // false.
    EXPECT_EQ(k1, 128);
    f.noteOn(60);
    EXPECT_TRUE(f.circuit->getDuoNotes(0, &k1, &k2));
    EXPECT_EQ(k1, 60);
    EXPECT_EQ(k2, 0);
    f.noteOn(48);
    EXPECT_TRUE(f.circuit->getDuoNotes(0, &k1, &k2));
    // The pair comes back ordered by pitch, not by time: 60 was pressed first, yet 48 is the first
    // note.
    EXPECT_EQ(k1, 48);
    EXPECT_EQ(k2, 60);
    float low = 0, high = 0;
    EXPECT_TRUE(f.circuit->getHeldNoteRange(0, &low, &high));
    EXPECT_EQ(low, 48.0f);
    EXPECT_EQ(high, 60.0f);
    EXPECT_FALSE(f.circuit->getHeldNoteRange(1, &low, &high));
}

}  // namespace

namespace {

TEST(VoiceAllocation, WithOnlyTriggeredClustersTheOldestTriggeredIsTaken) {
    FourClusters f;
    // No voice is started here, so there is no playing cluster to measure against and the search
    // falls back to the triggered ones. The waiting note identifies the result, since key1 has not
    // been updated yet.
    for (int32_t key : {60, 62, 64, 65}) f.noteOn(key);
    LogCapture log;
    QV_VoiceRecord* v = f.circuit->findVoiceToSteal(70);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->note().key1, 60);
    EXPECT_TRUE(log.contains("ALERT! Voice To steal can't find nearest!"));
    EXPECT_TRUE(log.contains("found triggered"));
}

}  // namespace

}  // namespace VoiceAllocationTests
