// Every preset of the factory sound set, and the default patch a new instance sounds, played as a musician plays
// them: through the VST 2 module as it ships, each take a fresh instance that is handed the preset and left half a
// second before the keys go down, so that what is measured is what is heard once the sound has settled.
// - Headroom: eight notes across four octaves at full velocity, held 8 s as pads are held, stay at or below
//   -1 dBFS sample peak at 44.1, 48, 96 and 192 kHz (the default patch too).
// - Loudness: a four-note chord at velocity 100 held 4 s sits within 3 LU of the set's level by its loudest
//   400 ms, K-weighted (so the whole set lies within 6 LU), and as loud on the left as on the right within 3 dB.
// - Pitch: C2, C4, A4 and C6 each play in tune in the octave the preset's description says (the key's own unless
//   it says "an octave above the key" or below), and each falls below -90 dBFS within the release its features
//   state once let go.
// - Controllers: the eight notes of the headroom take stay at or below -1 dBFS at 48 kHz with the mod wheel full up,
//   with full channel pressure, and with the pitch bend at either end.
// - Voices: a chord of four notes sounds all four where the voice mode is poly and one where it is mono or legato
//   (the default patch too), and the preset's features name that mode.
// - Character: no DC, a clean log (what the module wrote to its log file while it played), and tags and names that
//   fit the sound.
// One topic per folder of the set, and one for the default patch; each prints its presets' measurements.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Projects/Talvin3/Product/ModuleTakes.h"
#include "tests/Projects/Talvin3/Product/SoundMeasures.h"

namespace {

namespace fs = std::filesystem;
namespace sm = SoundMeasures;

const fs::path kFactoryPresets = fs::path(PINDRA3_SOUNDSETS_DIR) / "Pindra3 Factory" / "Presets" / "Pindra3" / "Factory";
// The name the default patch is measured under, and its topic.
const std::string kDefaultPatch = "DefaultPatch";

constexpr double kTakeRate = 48000.0;
constexpr double kHeadroomRates[] = {44100.0, 48000.0, 96000.0, 192000.0};
const std::vector<int> kFullChord = {36, 43, 48, 55, 60, 64, 67, 72};
const std::vector<int> kChord = {48, 55, 60, 64};
// C2, C4, A4 and C6.
constexpr int kPitchKeys[] = {36, 60, 69, 84};
// The ends of the controllers' travel that an instance does not start at (it starts with the wheel down, no
// pressure and the bend centred, as the takes at every rate play it).
struct ControlExtreme {
    const char* name;
    ModuleTakes::Control control;
};
const ControlExtreme kControlExtremes[] = {{"mod wheel full up", {0xB0, 1, 127}},
                                           {"full channel pressure", {0xD0, 127, 0}},
                                           {"pitch bend full up", {0xE0, 127, 127}},
                                           {"pitch bend full down", {0xE0, 0, 0}}};
// F3, A3, C4 and E4: no two an octave apart, so that each note has partials of its own to be heard by.
const std::vector<int> kVoicingChord = {53, 57, 60, 64};
constexpr double kVoicingHold = 1.5;
// A note of that chord sounds in it when it is no more than this much softer there than alone; one that does not
// sound is far below (only what the sounding notes leave in its partials).
constexpr double kHeardInChordDb = -10.0;
const char* const kVoiceModes[] = {"poly", "mono", "legato"};

// Long enough for the slowest pad to reach its full level.
constexpr double kFullChordHold = 8.0;
constexpr double kChordHold = 4.0;
constexpr double kNoteHold = 1.5;

constexpr double kCeilingDbfs = -1.0;
// The set's level: the loudest 400 ms of the four-note chord, and how far a preset may stand from it.
constexpr double kSetLoudness = -22.0;
constexpr double kLoudnessReach = 3.0;
constexpr double kMaxImbalanceDb = 3.0;
constexpr double kMaxCents = 5.0;
constexpr double kSilenceDbfs = -90.0;
// The release a preset states: with the feature "Long Release" its notes ring on for seconds, without it they end
// soon after the key is let go.
constexpr double kRelease = 5.0;
constexpr double kLongRelease = 10.0;
// After the stated release the take goes on this long, to see the sound stay below the silence level.
constexpr double kSilentAfter = 1.0;

// The lines of a log that carry a word the engine and the patch reader begin a complaint with, each once.
std::string complaintsIn(const std::string& log) {
    std::istringstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        for (const char* word : {"ERROR", "Error", "error", "ALERT", "WARNING", "Warning", "not found", "unknown"})
            if (line.find(word) != std::string::npos &&
                std::find(lines.begin(), lines.end(), line) == lines.end()) {
                lines.push_back(line);
                break;
            }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The text of one key of the preset's meta block (the key's line, then a quoted line).
std::string metaText(const std::string& patch, const std::string& key) {
    std::istringstream in(patch);
    std::string line;
    while (std::getline(in, line))
        if (line == key + ":") break;
    std::string text;
    if (!std::getline(in, text)) return {};
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    return text;
}

std::vector<std::string> metaTags(const std::string& patch, const std::string& key) {
    std::vector<std::string> tags;
    std::stringstream items(metaText(patch, key));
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

// The octave a preset sounds in against the key, as its description says it.
int statedOctave(const std::string& description) {
    const std::pair<const char*, int> phrases[] = {{"two octaves above the key", 2}, {"an octave above the key", 1},
                                                   {"an octave below the key", -1}, {"two octaves below the key", -2}};
    for (const auto& [phrase, octave] : phrases)
        if (description.find(phrase) != std::string::npos) return octave;
    return 0;
}

// The voice mode a patch sets (0 poly, 1 mono, 2 legato): its voice circuit's "Mode"; poly without one, as the
// default patch is.
int voiceModeOf(const std::string& patch) {
    std::istringstream in(patch);
    bool voiceCircuit = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#cm=", 0) == 0) voiceCircuit = line == "#cm=VCC";
        else if (voiceCircuit && line.rfind("Mode=", 0) == 0) return std::atoi(line.c_str() + 5);
    }
    return 0;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double peakOf(const ModuleTakes::Take& take) { return std::max(sm::peakOf(take.left), sm::peakOf(take.right)); }

bool finite(const ModuleTakes::Take& take) {
    for (const std::vector<float>* channel : {&take.left, &take.right})
        for (float sample : *channel)
            if (!std::isfinite(sample)) return false;
    return true;
}

// Seconds from the keys' release until the peak of both channels, in windows of 10 ms, stays below the silence
// level to the end of the take.
double tailSeconds(const ModuleTakes::Take& take) {
    const size_t window = size_t(take.rate * 0.01);
    size_t lastHeard = take.released;
    for (size_t at = take.released; at + window <= take.left.size(); at += window) {
        double peak = 0.0;
        for (size_t i = at; i < at + window; ++i)
            peak = std::max({peak, double(std::fabs(take.left[i])), double(std::fabs(take.right[i]))});
        if (sm::dbfs(peak) >= kSilenceDbfs) lastHeard = at + window;
    }
    return double(lastHeard - take.released) / take.rate;
}

// The power spectrum of both channels while the keys are held, from 0.1 s on: Hann windows of 8192 samples, half
// overlapping, their powers summed.
std::vector<double> heldSpectrum(const ModuleTakes::Take& take) {
    constexpr size_t kSize = 8192;
    std::vector<double> sum(kSize / 2, 0.0);
    for (size_t at = size_t(0.1 * take.rate); at + kSize <= take.released; at += kSize / 2)
        for (const std::vector<float>* channel : {&take.left, &take.right}) {
            const std::vector<double> power = sm::powerSpectrum(*channel, at, kSize);
            for (size_t k = 0; k < sum.size(); ++k) sum[k] += power[k];
        }
    return sum;
}

// The notes a chord sounds, told apart by the bins each has of its own: where, played alone, it stands at least
// 20 dB above the chord's other notes played alone together (and within 60 dB of its own strongest bin). There a
// note that sounds is about as loud in the chord as alone, and one that does not is far below. A sweep or a noise
// covers the other notes' bins: when some note's own bins hold less than a tenth of its power, the chord is weighed
// by its power against the mean of the notes alone instead, which tells one note from all of them and no finer (a
// noise's level wanders by a few dB from take to take; two notes' worth lies midway between one and four).
struct ChordNotes {
    std::vector<double> levelsDb;  // each note in the chord against alone, in its own bins; NaN: it has none
    double powerCount = 0.0;

    int heard() const {
        if (std::any_of(levelsDb.begin(), levelsDb.end(), [](double db) { return std::isnan(db); }))
            return powerCount >= 2.0 ? int(levelsDb.size()) : powerCount >= 0.5 ? 1 : 0;
        return int(std::count_if(levelsDb.begin(), levelsDb.end(), [](double db) { return db >= kHeardInChordDb; }));
    }
};

ChordNotes notesInChord(const std::vector<double>& chord, const std::vector<std::vector<double>>& alone) {
    ChordNotes notes;
    double chordPower = 0.0, alonePower = 0.0;
    for (double power : chord) chordPower += power;
    for (size_t n = 0; n < alone.size(); ++n) {
        const double strongest = *std::max_element(alone[n].begin(), alone[n].end());
        double total = 0.0, own = 0.0, inChord = 0.0;
        for (size_t k = 0; k < chord.size(); ++k) {
            total += alone[n][k];
            double others = 0.0;
            for (size_t o = 0; o < alone.size(); ++o)
                if (o != n) others += alone[o][k];
            if (alone[n][k] < 100.0 * others || alone[n][k] < 1e-6 * strongest) continue;
            own += alone[n][k];
            inChord += chord[k];
        }
        alonePower += total;
        notes.levelsDb.push_back(own > 0.0 && own >= 0.1 * total
                                     ? 10.0 * std::log10(std::max(inChord, 1e-30) / own)
                                     : std::nan(""));
    }
    if (alonePower > 0.0) notes.powerCount = chordPower / (alonePower / double(alone.size()));
    return notes;
}

// Where the pitch of a held note is listened to: the end of the hold, once it has settled; a struck or plucked
// note that has faded there by more than 20 dB is listened to where it rings loudest.
constexpr size_t kPitchWindow = 32768;

size_t listeningStart(const std::vector<float>& mono, size_t released) {
    const size_t span = size_t(0.05 * kTakeRate);
    size_t loudestAt = 0;
    double loudest = 0.0;
    for (size_t at = 0; at + span <= released; at += span) {
        const double level = sm::levelOf(mono, at, at + span).rms;
        if (level > loudest) loudest = level, loudestAt = at;
    }
    const size_t settled = released - kPitchWindow;
    if (sm::levelOf(mono, settled, released).rms >= 0.1 * loudest) return settled;
    const size_t centred = loudestAt + span / 2 > kPitchWindow / 2 ? loudestAt + span / 2 - kPitchWindow / 2 : 0;
    return std::min(centred, settled);
}

struct NoteSound {
    int key = 0;
    sm::Pitch pitch;
    double tail = 0.0;  // seconds to silence once let go
    double heardUntil = 0.0;  // seconds the take went on after the release, to check the tail against
};

struct PresetSound {
    std::string name;
    std::string category;  // the category's group ("Pad" of "Pad:Warm Pad")
    std::string subTag;    // the whole category tag
    std::vector<std::string> character;
    std::vector<std::string> features;
    int octave = 0;  // the octave its description says it sounds in
    int voiceMode = 0;  // as the patch sets it (kVoiceModes)
    std::string log;
    bool finite = true;
    double fullPeak[std::size(kHeadroomRates)] = {};  // eight notes at velocity 127, per headroom rate
    double chordPeak = 0.0;   // four notes at velocity 100
    double loudness = 0.0;    // LUFS, the loudest 400 ms of that chord
    double balanceDb = 0.0;   // left against right while it is held
    double dcPercent = 0.0;   // of the chord's RMS while held, the larger of the channels
    std::vector<NoteSound> notes;
    double periodicPercent = 0.0;  // middle C's periodicity
    double harmonicPercent = 0.0;  // of its power, near the harmonics of the key played (low an octave down)
    double brightness = 0.0;       // in harmonics of the note
    double attackMs = 0.0;
    double controlPeak[std::size(kControlExtremes)] = {};  // eight notes at 48 kHz, per controller at its extreme
    ChordNotes chordNotes;                                 // of the voicing chord

    bool isDefaultPatch() const { return name == kDefaultPatch; }
    bool tagged(const std::string& word) const {
        return std::find(character.begin(), character.end(), word) != character.end();
    }
    bool hasFeature(const std::string& feature) const {
        return std::find(features.begin(), features.end(), feature) != features.end();
    }
    const char* voiceModeName() const { return kVoiceModes[std::clamp(voiceMode, 0, 2)]; }
    double statedRelease() const {
        return std::find(features.begin(), features.end(), "Long Release") != features.end() ? kLongRelease
                                                                                              : kRelease;
    }
    // Effects sweep and the atmosphere is noise: neither has a note's pitch.
    bool pitched() const { return category != "Effect" && subTag != "Texture:Atmosphere"; }
};

ModuleTakes& module() {
    // Kept loaded for the life of the process, as a host keeps a module it has used.
    static ModuleTakes* const takes = new ModuleTakes(PINDRA3_PLAIN_MODULE);
    return *takes;
}

PresetSound measure(const std::string& name, const std::string& patch) {
    PresetSound sound;
    sound.name = name;
    for (const std::string& tag : metaTags(patch, "Categories"))
        if (tag.find(':') != std::string::npos) {
            sound.subTag = tag;
            sound.category = tag.substr(0, tag.find(':'));
        }
    sound.character = metaTags(patch, "Character");
    sound.features = metaTags(patch, "Features");
    sound.octave = statedOctave(metaText(patch, "Description"));
    sound.voiceMode = voiceModeOf(patch);
    ModuleTakes& takes = module();
    auto heard = [&](const ModuleTakes::Take& take) {
        sound.log += take.log;
        sound.finite = sound.finite && finite(take);
    };

    for (size_t r = 0; r < std::size(kHeadroomRates); ++r) {
        const ModuleTakes::Take full = takes.play(patch, kHeadroomRates[r], kFullChord, 127, kFullChordHold, 1.0);
        heard(full);
        sound.fullPeak[r] = peakOf(full);
    }
    for (size_t c = 0; c < std::size(kControlExtremes); ++c) {
        const ModuleTakes::Take full =
            takes.play(patch, kTakeRate, kFullChord, 127, kFullChordHold, 1.0, {kControlExtremes[c].control});
        heard(full);
        sound.controlPeak[c] = peakOf(full);
    }
    const auto heldKeys = [&](const std::vector<int>& keys) {
        const ModuleTakes::Take take = takes.play(patch, kTakeRate, keys, 100, kVoicingHold, 0.0);
        heard(take);
        return heldSpectrum(take);
    };
    std::vector<std::vector<double>> alone;
    for (int key : kVoicingChord) alone.push_back(heldKeys({key}));
    sound.chordNotes = notesInChord(heldKeys(kVoicingChord), alone);
    if (sound.isDefaultPatch()) return sound;

    const ModuleTakes::Take chord = takes.play(patch, kTakeRate, kChord, 100, kChordHold, 1.0);
    heard(chord);
    sound.chordPeak = peakOf(chord);
    sound.loudness = sm::loudestMomentary(chord.left, chord.right, kTakeRate);
    const size_t settle = size_t(0.1 * kTakeRate);
    const sm::Level left = sm::levelOf(chord.left, settle, chord.released);
    const sm::Level right = sm::levelOf(chord.right, settle, chord.released);
    sound.balanceDb = sm::dbfs(left.rms) - sm::dbfs(right.rms);
    for (const sm::Level& held : {left, right})
        if (held.rms > 0.0) sound.dcPercent = std::max(sound.dcPercent, 100.0 * std::fabs(held.mean) / held.rms);

    for (int key : kPitchKeys) {
        const double release = sound.statedRelease() + kSilentAfter;
        const ModuleTakes::Take note = takes.play(patch, kTakeRate, {key}, 100, kNoteHold, release);
        heard(note);
        std::vector<float> mono(note.left.size());
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (note.left[i] + note.right[i]);
        NoteSound played;
        played.key = key;
        played.pitch = sm::pitchOf(sm::spectrumOf(mono, listeningStart(mono, note.released), kPitchWindow, kTakeRate),
                                   sm::noteHz(key));
        played.tail = tailSeconds(note);
        played.heardUntil = release;
        sound.notes.push_back(played);
        if (key != 60) continue;
        constexpr size_t kSpectrumSize = 8192;
        const std::vector<float> held(mono.begin(), mono.begin() + long(note.released));
        sound.attackMs = 1000.0 * sm::attackSeconds(held, kTakeRate);
        const sm::Spectrum spectrum = sm::spectrumOf(mono, size_t(0.12 * kTakeRate), kSpectrumSize, kTakeRate);
        // At the note's own period: a sound that keeps the note's period is the note, however its partials move.
        sound.periodicPercent = 100.0 * sm::periodicity(mono, size_t(0.12 * kTakeRate), kSpectrumSize, kTakeRate,
                                                        sm::pitchOf(spectrum, sm::noteHz(60)).nominalHz);
        sound.harmonicPercent = 100.0 * sm::harmonicShare(spectrum, sm::noteHz(60));
        sound.brightness = sm::brightness(spectrum, sm::noteHz(60));
    }
    return sound;
}

std::vector<std::string> factoryGroups() {
    std::vector<std::string> groups;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFactoryPresets))
        if (entry.is_directory()) groups.push_back(entry.path().filename().string());
    std::sort(groups.begin(), groups.end());
    groups.push_back(kDefaultPatch);
    return groups;
}

void printTable(const std::vector<PresetSound>& sounds) {
    std::printf("%-15s %-29s %6s %6s  %-27s %-16s %5s %6s %5s %6s %6s\n", "preset", "peak8 dBFS 44.1/48/96/192", "LUFS",
                "bal dB", "cents C2 C4 A4 C6", "octave heard", "tail", "stated", "DC %", "bright", "att ms");
    for (const PresetSound& s : sounds) {
        std::printf("%-15s %6.2f %6.2f %6.2f %6.2f   ", s.name.c_str(), sm::dbfs(s.fullPeak[0]),
                    sm::dbfs(s.fullPeak[1]), sm::dbfs(s.fullPeak[2]), sm::dbfs(s.fullPeak[3]));
        if (s.isDefaultPatch()) {
            std::printf("\n");
            continue;
        }
        std::string cents, octaves;
        double tail = 0.0;
        for (const NoteSound& note : s.notes) {
            char one[16];
            std::snprintf(one, sizeof one, s.pitched() ? "%+6.1f " : "     - ", note.pitch.cents);
            cents += one;
            std::snprintf(one, sizeof one, s.pitched() ? "%+d" : "-", note.pitch.octave);
            octaves += one;
            tail = std::max(tail, note.tail);
        }
        char stated[16];
        std::snprintf(stated, sizeof stated, " says %+d", s.octave);
        octaves += stated;
        std::printf("%6.1f %+6.2f  %s%-16s %5.2f %6.1f %5.2f %6.2f %6.1f\n", s.loudness, s.balanceDb, cents.c_str(),
                    octaves.c_str(), tail, s.statedRelease(), s.dcPercent, s.brightness, s.attackMs);
    }
}

void printPlayingTable(const std::vector<PresetSound>& sounds) {
    std::printf("%-15s %-29s %-6s %-29s %s\n", "preset", "peak8 dBFS wheel/press/bend+-", "mode",
                "chord/alone dB F3 A3 C4 E4", "by power");
    for (const PresetSound& s : sounds) {
        std::printf("%-15s", s.name.c_str());
        for (double peak : s.controlPeak) std::printf(" %6.2f", sm::dbfs(peak));
        std::printf("  %-6s", s.voiceModeName());
        for (double db : s.chordNotes.levelsDb) std::printf(" %6.1f", db);
        std::printf("  %5.2f\n", s.chordNotes.powerCount);
    }
}

class FactoryGroup : public ::testing::TestWithParam<std::string> {
protected:
    // The group's presets, each measured once for every test of its topic.
    const std::vector<PresetSound>& sounds() {
        static std::map<std::string, std::vector<PresetSound>> measured;
        const std::string& group = GetParam();
        auto found = measured.find(group);
        if (found != measured.end()) return found->second;
        std::vector<PresetSound>& sounds = measured[group];
        if (!module().ready()) return sounds;
        const auto start = std::chrono::steady_clock::now();
        if (group == kDefaultPatch) {
            sounds.push_back(measure(kDefaultPatch, ""));
        } else {
            std::vector<fs::path> presets;
            for (const fs::directory_entry& entry : fs::directory_iterator(kFactoryPresets / group))
                if (entry.path().extension() == ".kfp") presets.push_back(entry.path());
            std::sort(presets.begin(), presets.end());
            for (const fs::path& preset : presets) sounds.push_back(measure(preset.stem().string(), readFile(preset)));
        }
        printTable(sounds);
        printPlayingTable(sounds);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("measured in %.1f s\n", took.count());
        return sounds;
    }

    void SetUp() override {
        if (!module().ready()) GTEST_SKIP() << "the module as it ships is not built: " << module().loadError();
    }
};

TEST_P(FactoryGroup, EachLoadsCleanlyAndLeavesHeadroomAtEveryRate) {
    const std::vector<PresetSound>& group = sounds();
    ASSERT_FALSE(group.empty());
    for (const PresetSound& sound : group) {
        SCOPED_TRACE(sound.name);
        EXPECT_FALSE(sound.log.empty()) << "the module's log file is where the takes read it";
        EXPECT_EQ(complaintsIn(sound.log), "") << "the module's log while it played";
        EXPECT_TRUE(sound.finite);
        for (size_t r = 0; r < std::size(kHeadroomRates); ++r)
            EXPECT_LE(sm::dbfs(sound.fullPeak[r]), kCeilingDbfs)
                << "eight notes at velocity 127 held " << kFullChordHold << " s at " << kHeadroomRates[r] << " Hz";
        if (!sound.isDefaultPatch()) {
            EXPECT_GT(sm::dbfs(sound.chordPeak), -40.0) << "a chord is heard";
        }
    }
}

TEST_P(FactoryGroup, EachLeavesHeadroomWithTheControllersAtTheirExtremes) {
    for (const PresetSound& sound : sounds())
        for (size_t c = 0; c < std::size(kControlExtremes); ++c)
            EXPECT_LE(sm::dbfs(sound.controlPeak[c]), kCeilingDbfs)
                << sound.name << ": eight notes at velocity 127 held " << kFullChordHold << " s with the "
                << kControlExtremes[c].name;
}

// Poly sounds every note of the chord, each about as loud as alone; mono and legato sound one of them. The
// features say the same mode.
TEST_P(FactoryGroup, EachChordSoundsTheNotesItsVoiceModeSays) {
    for (const PresetSound& sound : sounds()) {
        SCOPED_TRACE(sound.name);
        const bool poly = sound.voiceMode == 0;
        if (!sound.isDefaultPatch()) {
            EXPECT_TRUE(sound.hasFeature(poly ? "Poly" : "Mono") && !sound.hasFeature(poly ? "Mono" : "Poly"))
                << "its features name another voice mode than its own, " << sound.voiceModeName();
        }
        std::string levels;
        for (size_t n = 0; n < kVoicingChord.size(); ++n) {
            char level[32];
            std::snprintf(level, sizeof level, " key %d %.1f dB,", kVoicingChord[n], sound.chordNotes.levelsDb[n]);
            levels += level;
        }
        char power[48];
        std::snprintf(power, sizeof power, " by power %.2f notes' worth", sound.chordNotes.powerCount);
        EXPECT_EQ(sound.chordNotes.heard(), poly ? int(kVoicingChord.size()) : 1)
            << "notes heard of a chord of " << kVoicingChord.size() << " in voice mode " << sound.voiceModeName()
            << "; in the chord against alone:" << levels << power;
    }
}

TEST_P(FactoryGroup, EachSitsAtTheSetsLoudnessAndInTheMiddle) {
    for (const PresetSound& sound : sounds()) {
        if (sound.isDefaultPatch()) continue;
        EXPECT_NEAR(sound.loudness, kSetLoudness, kLoudnessReach)
            << sound.name << ": LUFS, the loudest 400 ms of four notes at velocity 100 held " << kChordHold << " s";
        EXPECT_LE(std::fabs(sound.balanceDb), kMaxImbalanceDb) << sound.name << ": dB left against right";
        EXPECT_LE(sound.dcPercent, 1.0) << sound.name << ": DC in % of its RMS";
    }
}

TEST_P(FactoryGroup, PitchedPresetsPlayInTuneInTheOctaveTheySay) {
    for (const PresetSound& sound : sounds()) {
        if (sound.isDefaultPatch() || !sound.pitched()) continue;
        for (const NoteSound& note : sound.notes) {
            SCOPED_TRACE(sound.name + ", key " + std::to_string(note.key));
            EXPECT_EQ(note.pitch.octave, sound.octave) << "octaves from the key, as heard; its description says "
                                                       << sound.octave;
            EXPECT_LE(std::fabs(note.pitch.cents), kMaxCents)
                << note.pitch.hz << " Hz for " << note.pitch.nominalHz << " Hz";
        }
    }
}

TEST_P(FactoryGroup, EveryNoteFallsSilentWithinItsStatedRelease) {
    for (const PresetSound& sound : sounds()) {
        if (sound.isDefaultPatch()) continue;
        for (const NoteSound& note : sound.notes)
            EXPECT_LE(note.tail, sound.statedRelease())
                << sound.name << ", key " << note.key << ": seconds until it stays below " << kSilenceDbfs
                << " dBFS (heard for " << note.heardUntil << " s after the release)";
    }
}

// Within a category a preset tagged "Bright" is brighter than every one that is not, and one tagged "Dark" darker;
// a preset named "Soft" swells in, one tagged "Hard" speaks at once; the noise of "Wind" has no steady period
// and lies no nearer the harmonics of the note than noise does.
TEST_P(FactoryGroup, TagsAndNamesFitTheSound) {
    const std::vector<PresetSound>& group = sounds();
    for (const PresetSound& a : group)
        for (const PresetSound& b : group) {
            if (a.category != b.category || &a == &b) continue;
            if (a.tagged("Bright") && !b.tagged("Bright")) {
                EXPECT_GT(a.brightness, b.brightness) << a.name << " is tagged Bright, " << b.name << " is not";
            }
            if (a.tagged("Dark") && !b.tagged("Dark")) {
                EXPECT_LT(a.brightness, b.brightness) << a.name << " is tagged Dark, " << b.name << " is not";
            }
        }
    for (const PresetSound& sound : group) {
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

INSTANTIATE_TEST_SUITE_P(Factory, FactoryGroup, ::testing::ValuesIn(factoryGroups()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The K weighting the loudness stands on: a 1 kHz tone at -23 dBFS in both channels measures -23 LUFS at every
// rate, a 20 Hz tone of the same level far less, and the shelf's coefficients at 48 kHz are the tabled ones.
TEST(FactoryLoudness, MeasuresAsTheWeightingDefinesIt) {
    const sm::Biquad shelf = sm::kShelf(48000.0), highPass = sm::kHighPass(48000.0);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR(highPass.a2, 0.99007225036621, 1e-9);
    struct Case {
        double hz;
        double lufs;
        double within;
    };
    for (double rate : kHeadroomRates)
        for (const Case& c : {Case{1000.0, -23.0, 0.1}, Case{20.0, -36.0, 2.0}}) {
            std::vector<float> tone(static_cast<size_t>(rate));
            const double amplitude = std::pow(10.0, -23.0 / 20.0);
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * c.hz * double(i) / rate));
            EXPECT_NEAR(sm::loudestMomentary(tone, tone, rate), c.lufs, c.within) << c.hz << " Hz at " << rate;
        }
}

}  // namespace
