// Every preset of the factory sound set, loaded from its file into the whole product and played as a musician
// first tries it: a four-note chord held and let go, eight notes at full velocity, one note held. Each must load
// without a complaint in the log, sound, stay finite and leave headroom, carry no DC, play in tune, sit at about
// the level of the others, and sound as its name and tags say. The measurements are printed per preset, so that
// a preset added later is held to the same figures and a failure shows where the set stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "tests/Projects/Talvin3/Product/SoundMeasures.h"

namespace {

namespace fs = std::filesystem;
namespace sm = SoundMeasures;

const fs::path kFactoryPresets = fs::path(PINDRA3_SOUNDSETS_DIR) / "Pindra3 Factory" / "Presets";

std::vector<fs::path> factoryPresets() {
    std::vector<fs::path> presets;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kFactoryPresets))
        if (entry.path().extension() == ".kfp") presets.push_back(entry.path());
    std::sort(presets.begin(), presets.end());
    return presets;
}

// The words the engine and the patch reader begin a complaint with.
bool complains(const std::string& log) {
    for (const char* word : {"ERROR", "Error", "error", "ALERT", "WARNING", "Warning", "not found", "unknown"})
        if (log.find(word) != std::string::npos) return true;
    return false;
}

// The comma-separated texts of one key of the preset's meta block ("Categories:" then a quoted line).
std::vector<std::string> metaTags(const fs::path& preset, const std::string& key) {
    std::ifstream in(preset);
    std::string line;
    while (std::getline(in, line))
        if (line == key + ":") break;
    std::string text;
    if (!std::getline(in, text)) return {};
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    std::vector<std::string> tags;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        if (!item.empty()) tags.push_back(item);
    }
    return tags;
}

bool hasWord(const std::string& name, const std::string& word) {
    std::stringstream words(name);
    for (std::string w; words >> w;)
        if (w == word) return true;
    return false;
}

struct PresetSound {
    std::string name;
    std::string category;  // the category's group ("Pad" of "Pad:Warm Pad")
    std::string subTag;    // the whole category tag
    std::vector<std::string> character;
    std::string log;
    bool finite = true;
    double chordPeak = 0.0;     // four notes at velocity 100
    double chordRmsDb = 0.0;    // the loudest 300 ms of that chord, both channels
    double dcPercent = 0.0;     // of the chord's RMS while held, the larger of the channels
    double fullPeak = 0.0;      // eight notes at velocity 127
    sm::Pitch pitch;            // one note, middle C
    double periodicPercent = 0.0;  // the note's periodicity
    double harmonicPercent = 0.0;  // of the power, near the harmonics of the key played (low an octave down)
    double brightness = 0.0;    // in harmonics of the note
    double attackMs = 0.0;

    bool tagged(const std::string& word) const {
        return std::find(character.begin(), character.end(), word) != character.end();
    }
    // Effects sweep and the atmosphere is noise: neither has a note's pitch.
    bool pitched() const { return category != "Effect" && subTag != "Texture:Atmosphere"; }
};

class FactoryPresets : public ProductFixture {
protected:
    static constexpr double kLongestHold = 2.5;
    static constexpr double kWindow = 0.1;

    // Holds the keys for `minimum` seconds, and on while the sound still grows (up to `maximum`), so that a slow pad
    // is measured near its full level; then lets go for `release` seconds. Returns where the hold ended.
    size_t play(const std::vector<int32_t>& keys, int32_t velocity, double minimum, double maximum, double release) {
        left.clear();
        right.clear();
        const int32_t windowBlocks = int32_t(kWindow * kRate / kBlock);
        for (int32_t key : keys) host->noteOn(key, velocity);
        double loudest = 0.0;
        for (double held = 0.0; held + kWindow / 2 < maximum; held += kWindow) {
            const size_t from = left.size();
            render(windowBlocks);
            const double level = sm::levelOf(left, from, left.size()).rms + sm::levelOf(right, from, right.size()).rms;
            const bool growing = level > loudest * 1.01;
            loudest = std::max(loudest, level);
            if (held + kWindow * 1.5 > minimum && !growing) break;
        }
        const size_t released = left.size();
        for (int32_t key : keys) host->noteOff(key);
        render(int32_t(release * kRate / kBlock));
        return released;
    }

    PresetSound measure(const fs::path& preset) {
        PresetSound sound;
        sound.name = preset.stem().string();
        for (const std::string& tag : metaTags(preset, "Categories"))
            if (tag.find(':') != std::string::npos) {
                sound.subTag = tag;
                sound.category = tag.substr(0, tag.find(':'));
            }
        sound.character = metaTags(preset, "Character");

        LogCapture log;
        // A fresh instance for each take, as a host loads a preset into a new track.
        auto load = [&] {
            host = std::make_unique<OfflineHost>(kRate, kBlock);
            return host->loadPatchFile(preset.c_str());
        };
        if (!load()) {
            sound.log = "could not load";
            return sound;
        }
        const size_t chordEnd = play({48, 55, 60, 64}, 100, 0.6, kLongestHold, 0.3);
        for (const std::vector<float>* channel : {&left, &right})
            for (float sample : *channel) sound.finite = sound.finite && std::isfinite(sample);
        sound.chordPeak = std::max(sm::peakOf(left), sm::peakOf(right));
        const size_t settle = size_t(0.1 * kRate);
        for (const std::vector<float>* channel : {&left, &right}) {
            const sm::Level held = sm::levelOf(*channel, settle, chordEnd);
            if (held.rms > 0.0) sound.dcPercent = std::max(sound.dcPercent, 100.0 * std::fabs(held.mean) / held.rms);
        }
        double loudest = 0.0;
        const size_t span = size_t(0.3 * kRate), hop = size_t(0.05 * kRate);
        for (size_t at = 0; at + span <= left.size(); at += hop) {
            const double l = sm::levelOf(left, at, at + span).rms, r = sm::levelOf(right, at, at + span).rms;
            loudest = std::max(loudest, std::sqrt((l * l + r * r) / 2.0));
        }
        sound.chordRmsDb = sm::dbfs(loudest);

        load();
        play({36, 43, 48, 55, 60, 64, 67, 72}, 127, double(chordEnd) / kRate, kLongestHold, 0.1);
        sound.fullPeak = std::max(sm::peakOf(left), sm::peakOf(right));

        load();
        constexpr size_t kSpectrumSize = 8192;
        const size_t noteEnd = play({60}, 100, 0.3, 0.3, 0.0);
        std::vector<float> mono(left.size());
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (left[i] + right[i]);
        const std::vector<float> held(mono.begin(), mono.begin() + long(noteEnd));
        sound.attackMs = 1000.0 * sm::attackSeconds(held, kRate);
        const sm::Spectrum spectrum = sm::spectrumOf(mono, size_t(0.12 * kRate), kSpectrumSize, kRate);
        sound.pitch = sm::pitchOf(spectrum, sm::noteHz(60));
        // At the note's own period: a sound that keeps the note's period is the note, however its partials move.
        sound.periodicPercent =
            100.0 * sm::periodicity(mono, size_t(0.12 * kRate), kSpectrumSize, kRate, sound.pitch.nominalHz);
        sound.harmonicPercent = 100.0 * sm::harmonicShare(spectrum, sm::noteHz(60));
        sound.brightness = sm::brightness(spectrum, sm::noteHz(60));
        sound.log = log.text();
        return sound;
    }

    // Every preset measured once for all the tests of this suite, the table printed as the listener's notes.
    const std::vector<PresetSound>& sounds() {
        static std::vector<PresetSound> measured;
        if (!measured.empty()) return measured;
        const auto start = std::chrono::steady_clock::now();
        for (const fs::path& preset : factoryPresets()) measured.push_back(measure(preset));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%-16s %7s %8s %11s %10s %7s %7s %7s %7s\n", "preset", "DC %", "cents", "peak8 dBFS", "RMS4 dBFS",
                    "per %", "bright", "att ms", "harm %");
        for (const PresetSound& s : measured)
            std::printf("%-16s %7.2f %8.2f %11.2f %10.2f %7.1f %7.2f %7.1f %7.1f\n", s.name.c_str(), s.dcPercent,
                        s.pitch.cents, sm::dbfs(s.fullPeak), s.chordRmsDb, s.periodicPercent, s.brightness,
                        s.attackMs, s.harmonicPercent);
        std::printf("measured in %.1f s, %.2f s a preset\n", took.count(), took.count() / double(measured.size()));
        return measured;
    }
};

TEST_F(FactoryPresets, EachLoadsCleanlyAndPlaysAChordAudiblyWithHeadroom) {
    const std::vector<PresetSound>& set = sounds();
    ASSERT_GE(set.size(), 20u) << "the factory set is about two dozen presets";
    for (const PresetSound& sound : set) {
        SCOPED_TRACE(sound.name);
        EXPECT_FALSE(complains(sound.log)) << sound.log;
        EXPECT_TRUE(sound.finite);
        EXPECT_GT(sm::dbfs(sound.chordPeak), -40.0);
        EXPECT_LE(sm::dbfs(sound.chordPeak), -1.0) << "a chord never clips a host's mix bus";
    }
}

TEST_F(FactoryPresets, CarryNoDC) {
    for (const PresetSound& sound : sounds()) EXPECT_LE(sound.dcPercent, 1.0) << sound.name << ": % of its RMS";
}

TEST_F(FactoryPresets, PitchedPresetsPlayTheirNoteInTune) {
    for (const PresetSound& sound : sounds())
        if (sound.pitched()) {
            EXPECT_LE(std::fabs(sound.pitch.cents), 5.0)
                << sound.name << " plays " << sound.pitch.hz << " Hz for " << sound.pitch.nominalHz << " Hz";
        }
}

TEST_F(FactoryPresets, FullChordsStayBelowFullScaleAndThePresetsMatchInLevel) {
    double quietest = 0.0, loudest = -200.0;
    std::string quiet, loud;
    for (const PresetSound& sound : sounds()) {
        EXPECT_LE(sm::dbfs(sound.fullPeak), 0.0) << sound.name << ": eight notes at velocity 127";
        if (quiet.empty() || sound.chordRmsDb < quietest) quietest = sound.chordRmsDb, quiet = sound.name;
        if (sound.chordRmsDb > loudest) loudest = sound.chordRmsDb, loud = sound.name;
    }
    EXPECT_LE(loudest - quietest, 6.0) << loud << " against " << quiet << ", RMS of four notes at velocity 100";
}

// Within a category a preset tagged "Bright" is brighter than every one that is not, and one tagged "Dark" darker;
// a preset named "Soft" swells in, one tagged "Hard" speaks at once; the noise of "Wind" has no steady period
// and lies no nearer the harmonics of the note than noise does.
TEST_F(FactoryPresets, TagsAndNamesFitTheSound) {
    const std::vector<PresetSound>& set = sounds();
    for (const PresetSound& a : set)
        for (const PresetSound& b : set) {
            if (a.category != b.category || &a == &b) continue;
            if (a.tagged("Bright") && !b.tagged("Bright")) {
                EXPECT_GT(a.brightness, b.brightness) << a.name << " is tagged Bright, " << b.name << " is not";
            }
            if (a.tagged("Dark") && !b.tagged("Dark")) {
                EXPECT_LT(a.brightness, b.brightness) << a.name << " is tagged Dark, " << b.name << " is not";
            }
        }
    for (const PresetSound& sound : set) {
        if (hasWord(sound.name, "Soft")) {
            EXPECT_GE(sound.attackMs, 30.0) << sound.name;
        }
        if (sound.tagged("Hard")) {
            EXPECT_LE(sound.attackMs, 20.0) << sound.name;
        }
        // Noise spreads evenly, half of it near some harmonic; a note puts nearly all of it there.
        if (hasWord(sound.name, "Wind")) {
            EXPECT_LE(sound.harmonicPercent, 65.0) << sound.name;
            EXPECT_LE(sound.periodicPercent, 50.0) << sound.name;
        }
    }
}

}  // namespace
