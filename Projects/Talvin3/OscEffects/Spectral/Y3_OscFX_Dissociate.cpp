#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Dissociate.h"

#include <cmath>
#include <numbers>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kDissociatePi = std::numbers::pi_v<float>;
constexpr float kDissociateTwoPi = 2.0f * kDissociatePi;
constexpr float kDriftHz = 16.0f;
constexpr float kLowestRate = 200.0f;
constexpr float kHighestRate = 2400.0f;
// Beyond this a stored angle is brought near the range in one step: repeated subtraction of 2 pi stops
// changing large floats, and the scratch may hold anything another effect left there.
constexpr float kWrapLimit = 64.0f * kDissociatePi;

float wrapped(float phi) {
    if (!std::isfinite(phi)) return 0.0f;
    if (std::fabs(phi) > kWrapLimit) phi = std::remainder(phi, kDissociateTwoPi);
    while (phi > kDissociatePi) phi -= kDissociateTwoPi;
    while (phi < -kDissociatePi) phi += kDissociateTwoPi;
    return phi;
}

}  // namespace

void Y3_OscFX_Dissociate::process(float* spectrum, const FxSlotParameters&, FxSlotState& state, float*, float amount,
                                  float) {
    const float rate = state.updateRate;
    if (rate < kLowestRate || rate > kHighestRate)
        QV_STD::printMessage("sharedData->updateRateHz %f", double(rate));

    const float phi = wrapped(state.scratch[0] + kDriftHz / rate * amount * kDissociateTwoPi);
    state.scratch[0] = phi;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    float* re = spectrum;
    float* im = spectrum + kHarmonics;
    for (int k = 1; k < kHarmonics; ++k) {
        const float r = re[k];
        const float i = im[k];
        re[k] = r * c + i * s;
        im[k] = i * c - r * s;
    }
}
