// The spline editor's WAV import: a short file becomes one curve fitted to its samples, a long one is analysed
// into single cycles that become the module's curve set.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/WaveImportAnalysis.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_CycleFit.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The single-cycle and the multi-frame import both take their fit settings from here, so the same
// options apply to a short file and to each cycle of a long one.
SplineImport::CycleSettings cycleSettingsOf(const QV_UnorderedSplineEditor& editor) {
    SplineImport::CycleSettings settings;
    settings.tolerance = editor.importTolerance;
    settings.maxPoints = editor.importMaxPoints;
    settings.fitStyle = editor.importFitStyle;
    settings.optimizeEnds = editor.optimizeEnds;
    settings.optimizePhase = editor.optimizePhase;
    return settings;
}

// Only the first channel is imported. The pointer leads into the loader's own buffer, so the gain
// applied in importSample changes the loaded samples themselves. Null means there is no channel to
// read.
float* loadedSamples(QV_WavFile& file) {
    QV_AudioBuffer& buffer = file.samples;
    return buffer.channels != nullptr && buffer.numChannels > 0 ? buffer.channels[0] : nullptr;
}

}  // namespace

// The result tells whether samples were read, not whether a curve came of them: importSample can
// still be cancelled or fail its fit, and then clears sampleLoaded itself.
bool QV_UnorderedSplineEditor::loadWave(const char* path, UnoSpline::Array* target) {
    if (path == nullptr || !QV_WavLoader::readWaveFile(wavLoader, path) || loadedSamples(wavLoader) == nullptr) {
        QV_STD::printMessage("Can't load wavefile");
        importPanelOpen = false;
        sampleLoaded = false;
        return false;
    }
    sampleLoaded = true;
    importSample(target);
    return true;
}

void QV_UnorderedSplineEditor::importSample(UnoSpline::Array* target) {
    QV_AudioBuffer& buffer = wavLoader.samples;
    float* samples = loadedSamples(wavLoader);
    if (!sampleLoaded || samples == nullptr) return;
    if (buffer.numSamples > uint64_t(SplineImport::kMaxSamples)) {
        // The count is cut before the question, so a later import of the same buffer finds it at
        // the limit and does not ask again.
        buffer.numSamples = uint64_t(SplineImport::kMaxSamples);
        const std::string answer = showAlertWithButtons(
            getHost(), {"Sample too large to import"},
            {"Continue with truncated version of 64000 samples? This can sometimes take a while..."},
            {"Cancel", "Continue"}, QV_Alerts::kStyleDefault);
        // Any answer other than "Continue" counts as a cancel and leaves the curves as they were.
        if (answer != "Continue") {
            QV_STD::printMessage("Cancelled");
            importPanelOpen = false;
            sampleLoaded = false;
            multiFrameSample = false;
            refreshPalette();
            redraw();
            return;
        }
    }
    const int count = int(buffer.numSamples);
    float peak = 0.0f;
    // A NaN sample loses the comparison inside std::max and is passed over, while an infinite one
    // becomes the peak and makes the scaling below be skipped.
    for (int i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
    // A file of non-numbers has no level to bring to one.
    if (peak > 0.0f && peak != 1.0f && std::isfinite(peak)) {
        // A peak of 0.5 gives a gain of 2, so a sample of -0.25 becomes -0.5.
        const float gain = 1.0f / peak;
        for (int i = 0; i < count; ++i) samples[i] *= gain;
    }
    if (count < 2) return;
    // From this length on the target is not used: the result is a set of curves, handed over by
    // applyCurveSet.
    if (count >= SplineImport::kMultiFrameLength) {
        multiFrameSample = true;
        importMultiFrame();
        return;
    }
    multiFrameSample = false;
    // The fit goes into a local array, so a failed one leaves the target curve untouched.
    UnoSpline::Array fitted;
    if (!SplineImport::fitSingleCycle(samples, count, cycleSettingsOf(*this), fitted)) {
        importPanelOpen = false;
        sampleLoaded = false;
        return;
    }
    *(target != nullptr ? target : &editCurve) = fitted;
}

// Analyses the loaded samples, picks frames, fits one curve to each frame's cycle and hands the
// curves over as a set. It relies on importSample having checked, shortened and levelled the
// samples.
void QV_UnorderedSplineEditor::importMultiFrame() {
    namespace WaveImport = WavetableAnalysis::WaveImport;
    // Both live outside the guarded call because the code after it needs them.
    std::vector<UnoSpline::Array> curves;
    bool dropped = false;
    const bool analysed = WaveImport::runGuarded([&] {
        const size_t count = size_t(wavLoader.samples.numSamples);
        const int rate = int(WaveImport::analysisSampleRate(double(wavLoader.samples.sampleRate)));
        QV_STD::printMessage("wavefile_2_multiple %d %d", int(count), rate);
        auto analysis = WaveImport::analyse(loadedSamples(wavLoader), count, double(rate));
        const uint32_t frameLength = WaveImport::frameLength(analysisPrecision);
        const WavetableAnalysis::FrameSelection chosen =
            analysis->extractFrames(WaveImport::frameCount(std::min(importMaxFrames, SplineImport::kMaxFrames)),
                                    frameLength, pitchOrAll ? 1 : 0, WaveImport::selectionMode(dissimilarity));
        const std::vector<Eigen::VectorXd> cycles = analysis->getFrameCycles(chosen.indices, frameLength);
        const std::vector<float> starts = analysis->getFramePositions(chosen.indices);
        const SplineImport::CycleSettings settings = cycleSettingsOf(*this);
        std::vector<float> cycle;
        // The limit counts cycles tried, not curves gained, so a cycle that fails its fit still
        // uses up a place.
        for (size_t c = 0; c < cycles.size() && c < size_t(SplineImport::kMaxWorkCurves); ++c) {
            // The analysis delivers doubles and the fit takes floats; assign converts value by
            // value into a buffer reused for every cycle.
            cycle.assign(cycles[c].data(), cycles[c].data() + cycles[c].size());
            UnoSpline::Array fitted;
            if (!SplineImport::fitSingleCycle(cycle.data(), int(cycle.size()), settings, fitted)) {
                dropped = true;
                continue;
            }
            const float start = c < starts.size() ? starts[c] : 0.0f;
            // The start becomes a whole hint from 0 to 100: 0.257 gives 25 and 1.3 gives 100. A
            // non-finite start is caught first, because converting it to int is undefined.
            SplineImport::setPositionHint(fitted, std::isfinite(start) ? std::clamp(int(start * 100.0f), 0, 100) : 0);
            curves.push_back(fitted);
        }
    });
    // Curves fitted before the failure are discarded too, since this branch returns before
    // applyCurveSet.
    if (!analysed) {
        showAlert(getHost(), {"File Import Failes"},
                  {"This File has some properties that the converter can not (yet) handle."}, QV_Alerts::kButtonsOK,
                  QV_Alerts::kStyleCritical);
        importPanelOpen = false;
        sampleLoaded = false;
        multiFrameSample = false;
        refreshPalette();
        redraw();
        return;
    }
    if (dropped) {
        importPanelOpen = false;
        sampleLoaded = false;
    } else {
        // Stable, because hints are coarse: starts of 0.251 and 0.257 both give 25 and must keep
        // the order in which they were extracted.
        std::stable_sort(curves.begin(), curves.end(), [](const UnoSpline::Array& a, const UnoSpline::Array& b) {
            return SplineImport::positionHint(a) < SplineImport::positionHint(b);
        });
    }
    // A set needs at least two curves; with fewer, the module's present curves stay.
    if (curves.size() >= 2) applyCurveSet(curves);
}
