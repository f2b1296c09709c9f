#pragma once
// The wave workshop: WAV files in and out, and the state and frame operations of the module-file interpreter
// (three frame buffers of 2048-sample frames, command arguments, random tables, formula filters and curves).
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioBuffer.h"
#include "VoxarumFrame/DSP/QV_FFT.h"

namespace UnoSpline {
struct Array;
}
struct QV_WaveSource;

// The result of reading one WAV file.
struct QV_WavFile {
    char name[256] = {};  // the "krWT" wavetable name, empty without that chunk
    QV_AudioBuffer samples;
};

// What the wavetable users know of a wavetable file.
struct QV_WaveFileReference {
    char text[512] = {};
    char tag[4] = {'r', 'D', 'F', 'S'};
    uint32_t checksum = 0;
    uint32_t totalSamples = 0;
    uint32_t samplesPerFrame = 0;
    uint32_t frameCount = 0;
};

namespace QV_WaveCodes {
constexpr int32_t fourCC(const char (&t)[5]) {
    return int32_t((uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
                   uint32_t(uint8_t(t[3])));
}
// Buffers
constexpr int32_t kMain = fourCC("main"), kAux1 = fourCC("aux1"), kAux2 = fourCC("aux2");
// Blend modes (0 and unknown codes replace)
constexpr int32_t kReplace = 0, kAdd = fourCC(" add"), kSub = fourCC(" sub"), kMultiply = fourCC(" mul"),
                  kMultiplyAbs = fourCC("mulA"), kDivide = fourCC(" div"), kDivideAbs = fourCC("divA"),
                  kMin = fourCC(" min"), kMax = fourCC(" max");
// Interpolation types (0 crossfades)
constexpr int32_t kSwitch = fourCC("naiv"), kCrossfade = fourCC("fade"), kSpectrum = fourCC("spec"),
                  kZeroPhase = fourCC("zero"), kMorph1 = fourCC("fmnt"), kMorph2 = fourCC("peak");
// Envelope curves (unknown codes are linear)
constexpr int32_t kLinear = fourCC(" lin"), kExponential = fourCC("expo"), kQuadric = fourCC("quad"),
                  kLogarithmic = fourCC(" log");
// Normalize metrics and bases
constexpr int32_t kRms = fourCC(" rms"), kPeak = fourCC("peak"), kAverage = fourCC("avrg"), kPtp = fourCC(" ptp");
constexpr int32_t kEach = fourCC("each"), kAll = fourCC(" all");
}  // namespace QV_WaveCodes

class QV_WavLoader : public QV_WavFile {
public:
    static constexpr int kFrameSize = 2048;
    static constexpr int kMaxFrames = 256;
    static constexpr int kFilterCount = 16;

    // One zero-delay state-variable filter of the formula functions lowpass, bandpass and highpass.
    struct FormulaFilter {
        float ic1 = 0, ic2 = 0;
        float g = 0, a1 = 0, a2 = 0, a3 = 0, k = 0;
        float lowWeight = 0, bandWeight = 0, highWeight = 0;
        float sampleRate = 44100.0f, inverseSampleRate = 1.0f / 44100.0f, pitchOffset = 12.0f;
    };

    // One spectral peak of a key frame (interpolation), in spectrum or snippet-store coordinates.
    struct SpectralPeak {
        int32_t bin = 0;
        float log2Position = 0;
        float magnitude = 0;
        float leftSlope = 0;
        float rightSlope = 0;
        int32_t left = 0;
        int32_t right = 0;
        int32_t sourceLeft = 0;
        int32_t pairCount = 0;
        float weightSum = 0;
    };
    static constexpr int kMaxPeaks = 520;

    QV_WavLoader();
    ~QV_WavLoader();
    QV_WavLoader(const QV_WavLoader&) = delete;
    QV_WavLoader& operator=(const QV_WavLoader&) = delete;

    char displayName[256] = {};
    float* main = nullptr;
    float* aux1 = nullptr;
    float* aux2 = nullptr;
    int32_t depth = 0;
    char message[256] = {};
    int32_t numFrames = 256;
    const char* fileName = nullptr;
    int32_t blend = 0;
    int32_t source = 0;
    int32_t target = 0;
    int32_t start = 0;
    int32_t end = 255;
    int32_t lowest = 1;
    int32_t highest = 1023;
    int32_t direction = 0;
    int32_t fromTo = 0;
    int32_t seed = 0;
    int32_t interpolationType = 0;
    int32_t weighting = 1;
    float threshold = -60.0f;
    int32_t snippets = 500;
    int32_t metric = 0;
    float levelDb = 0.0f;
    int32_t base = 0;
    int32_t envelopeCurve = 0;
    float envelopeTimes[8] = {};
    float envelopeLevels[9] = {};
    float randomPerFrame[256] = {};
    float randomPerIndex[2048] = {};
    int32_t maxHarmonics = 32;
    float listThreshold = -60.0f;
    FormulaFilter filters[kFilterCount];
    int32_t filterCount = 0;
    QV_FFT fft;
    uint32_t randomValue = 0;
    uint32_t randomCounter = 0;
    std::vector<UnoSpline::Array*> curves;
    float morphPositions[100] = {};
    // Frames each buffer holds (0 until allocateBuffers); every frame access is bounded by it.
    int32_t maxFrames = 0;
    // The module file being run (its folder anchors Import and Export), empty for a text run.
    std::string name;
    // Cleared while the loader runs a wavetable source for playback: a downloaded module file must not write.
    bool exportAllowed = true;

    // Module files (one run per loader). loadModuleFile: false when the file cannot be read, is too large or
    // its run fails. runScript: 0, 8 bad line, 9/10/11 formula, 6/7/12/13 Import; the message says where.
    // Frames are always 2048 samples; samplesPerFrame is accepted for the callers' sake.
    bool loadModuleFile(int32_t maximumFrames, int32_t samplesPerFrame, const char* path, float* progress);
    int runScript(int32_t maximumFrames, int32_t samplesPerFrame, const char* text, float* progress);
    static constexpr size_t kModuleFileLimit = 16u * 1024u * 1024u;

    // Wavetable sources: 0 loaded, 1 missing, 2 not a readable .krm/.wav, 5 too few samples, 9 module run failed.
    static int loadWaveSource(QV_WaveSource& source, QV_WaveFileReference& reference, float* progress,
                              const char* path);
    // The ELF hash over the bytes of count floats.
    static uint32_t checksumOf(const float* samples, uint32_t count);
    // The Import and Export commands.
    int importFrames();
    void exportFrames();

    // Allocates main, aux1 and aux2 with maxFrames frames of 2048 zeroed samples each (once per loader).
    void allocateBuffers(int32_t frames);
    // The buffer a code names: aux1, aux2, or main for every other code.
    float* buffer(int32_t code) const;

    // The generator of the module-file language: one draw in [0, 1).
    float drawRandom();
    // 256 draws into randomPerFrame, then 2048 into randomPerIndex.
    void fillRandomTables();

    // WAV files. readWaveFile replaces the target's samples and name; both log what they do.
    static bool readWaveFile(QV_WavFile& target, const char* path);
    static bool writeWaveFile(const char* path, const QV_WaveFileReference& reference, const char* name,
                              const float* samples);

    // Frame operations: d = blend(d, s) over count elements.
    static void blendSamples(float* destination, const float* source, int count, int32_t blendCode);
    void moveFrames();
    void normalizeFrames();
    void listPartials();

    // Interpolate, and its peak-shape placement into a spectrum at a fractional bin position.
    void interpolateFrames();
    static void placeSnippet(float* destination, const float* sourceMagnitudes, float position,
                             const SpectralPeak& peak, float gain, int limit);

    // Wave (0), Spectrum (1) and Phase (2) formulas: 0, or 9 (compile error / empty bin range), 10 NaN, 11 infinite.
    int applyFormula(const char* formula, int mode);
    // The Envelope command's envelope at x.
    double envelopeAt(double x) const;
    // The next formula filter slot of this evaluation: kind 0 lowpass, 1 bandpass, 2 highpass.
    double runFilter(int kind, double input, double cutoff, double resonance);

private:
    // Frame f of a buffer, or null when f lies outside its frames.
    float* frameOf(float* bufferData, int64_t frame) const;
};
