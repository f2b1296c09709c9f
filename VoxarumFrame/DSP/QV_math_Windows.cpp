/*
 * Fills window functions as short cosine sums and checks them when the program loads. The public
 * window functions only supply coefficients; fillCosineSum() does the work, and testWindows() runs
 * them through a table, stopping at the first that fails. At the centre the cosines are
 * alternately 1 and -1, so a window reaches 1 there only if its alternating coefficients, taken as
 * absolute values and multiplied by the factor, add up to 1.
 */
#include <cmath>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_math.h"

namespace QV_math {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// 1 / 4.636, the sum of the flat-top terms at the centre, so that the centre is exactly 1.
constexpr double kFlatTopFactor = 0.21570319240724767;

// w(x) = sum of a[k] cos(2 pi k x), signs folded into a, times factor.
template <int Terms>
void fillCosineSum(float* window, int count, const double (&a)[Terms], double factor = 1.0) {
    // A single point would make the divisor below 0.
    if (count < 2) return;
    const double last = count - 1;
    for (int i = 0; i < count; ++i) {
        // Both end points are included, which makes the window symmetric rather than periodic:
        // five Hann points are 0, 0.5, 1, 0.5, 0.
        const double x = i / last;
        double w = a[0];
        for (int k = 1; k < Terms; ++k) w += a[k] * std::cos(kTwoPi * k * x);
        window[i] = static_cast<float>(w * factor);
    }
}

}  // namespace

void window_hann(float* window, int count) { fillCosineSum(window, count, {0.5, -0.5}); }
// The ends stay at 0.54 - 0.46 = 0.08 instead of falling to 0 as with Hann.
void window_hamming(float* window, int count) { fillCosineSum(window, count, {0.54, -0.46}); }
void window_blackman(float* window, int count) { fillCosineSum(window, count, {0.42, -0.5, 0.08}); }
void window_nuttall(float* window, int count) {
    fillCosineSum(window, count, {0.355768, -0.487396, 0.144232, -0.012604});
}
void window_blackmann_nuttall(float* window, int count) {
    fillCosineSum(window, count, {0.3635819, -0.4891775, 0.1365995, -0.0106411});
}
void window_blackmann_harris(float* window, int count) {
    fillCosineSum(window, count, {0.35875, -0.48829, 0.14128, -0.01168});
}
void window_flatTop(float* window, int count) {
    fillCosineSum(window, count, {1.0, -1.93, 1.29, -0.388, 0.028}, kFlatTopFactor);
}

bool testWindows() {
    struct Entry {
        void (*fill)(float*, int);
        const char* alert;
    };
    static constexpr Entry kWindows[] = {
        {window_hann, "ALERT: QV_math::window_hann window broken"},
        {window_hamming, "ALERT: QV_math::window_hamming window broken"},
        {window_blackman, "ALERT: QV_math::window_blackman window broken"},
        {window_nuttall, "ALERT: QV_math::window_nuttall window broken"},
        {window_blackmann_nuttall, "ALERT: QV_math::window_blackmann_nuttall window broken"},
        {window_blackmann_harris, "ALERT: QV_math::window_blackmann_harris window broken"},
        {window_flatTop, "ALERT: QV_math::window_flatTop window broken"},
    };
    // The count must be odd for a sample to fall on the centre: index 100 of 201 gives x = 100/200
    // = 0.5.
    constexpr int kPoints = 201;
    constexpr int kCentre = kPoints / 2;
    // Allows a centre one float step below 1 (about 6e-8) but not one step above (about 1.2e-7).
    constexpr double kTolerance = 1e-7;

    for (const Entry& entry : kWindows) {
        float w[kPoints];
        entry.fill(w, kPoints);
        bool ok = true;
        if (std::fabs(w[kCentre] - 1.0) > kTolerance) {
            QV_STD::printMessage("Window center not 1, but %.10f instead", static_cast<double>(w[kCentre]));
            ok = false;
        }
        // Compares k with its mirror 200 - k. A wrong centre or the first mismatch ends the loop,
        // so one detail message is logged per broken window.
        for (int k = 0; ok && k < kCentre; ++k) {
            if (std::fabs(static_cast<double>(w[k]) - w[kPoints - 1 - k]) > kTolerance) {
                QV_STD::printMessage("Window not symmetric - pos %d is %.7f vs %.7f", k, static_cast<double>(w[k]),
                                     static_cast<double>(w[kPoints - 1 - k]));
                ok = false;
            }
        }
        if (!ok) {
            QV_STD::printMessage("%s", entry.alert);
            return false;
        }
    }
    return true;
}

namespace {
// Broken windows are reported when the program loads; the result itself is not needed.
[[maybe_unused]] const bool kWindowsChecked = testWindows();
}  // namespace

}  // namespace QV_math
