#pragma once
// The modulated allpass of the reverb tank: a delay line whose tap moves once per block. The tap is read through
// a first-order allpass interpolator; when it moves, the old and the new tap run side by side for the block and
// are crossfaded, so modulation never clicks and no per-frame fractional read is needed. A DC blocker and a
// level limiter sit in the feedback path, and the running state is cleaned of zeros, denormals, infinities and
// NaNs after every block so the tank can run forever.
//
// The record lives in zero-filled engine memory; its storage is a slice its owner provides. Audio thread only.

#include <cstdint>

struct ModulatedDelay {
    // The per-block working copy of the new tap.
    struct View {
        float newX, newY;      // new interpolator input and output
        float newCoefficient;
        float t;               // crossfade position, 0 -> 1 over the block
        float energy;          // sum of the squares written this block
        float newGain;
        int32_t newRead;
    };

    static constexpr float kMinDelay = 2.0f;
    // The longest delay leaves the interpolator's frames and the write position room in the line.
    static constexpr int32_t kMaxDelayRoom = 3;

    float oldX, oldY;           // old interpolator input and output
    float dcInput, dcOutput;    // DC-blocker histories
    float oldCoefficient;
    float oldGain;
    float level;                // smoothed RMS of what the line stores
    float lastDelay;            // after the -0.3 offset
    float lastTime;
    float maxDelay, minDelay;  // capacity - kMaxDelayRoom, kMinDelay
    int32_t writePosition;
    int32_t oldRead;
    int32_t mask;
    float* storage;

    // Uses capacity floats (a power of two) at storage; the other fields start at zero.
    void attach(float* storage, int32_t capacity);

    // Places the block's new tap for a delay of rate * time + offset frames (clamped to minDelay..maxDelay). An
    // unchanged delay keeps the old tap. resetting restarts the line around the new tap; integerPosition puts the
    // tap one frame later so the interpolator spans 0.3..1.3 frames.
    void prepareBlock(View& view, float time, bool resetting, bool integerPosition, float rate, float offset);

    // One frame: crossfaded tap z, feedback v = input + c z through the DC blocker into the line (scaled by the
    // crossfaded limiter gain); returns the allpass output z - c v. crossfadeStep is 1/F.
    float processFrame(View& view, float input, float c, float dcCoefficient, float crossfadeStep) {
        const float a = storage[oldRead & mask];
        const float yOld = oldCoefficient * (a - oldY) + oldX;
        oldX = a;
        oldY = yOld;
        oldRead = (oldRead + 1) & mask;
        const float b = storage[view.newRead & mask];
        const float yNew = view.newCoefficient * (b - view.newY) + view.newX;
        view.newX = b;
        view.newY = yNew;
        view.newRead = (view.newRead + 1) & mask;
        const float z = yOld + (yNew - yOld) * view.t;
        view.t += crossfadeStep;
        const float v = input + c * z;
        const float h = dcCoefficient * dcOutput + (v - dcInput);
        dcInput = v;
        dcOutput = h;
        storage[writePosition & mask] = (oldGain + (view.newGain - oldGain) * view.t) * h;
        writePosition = (writePosition + 1) & mask;
        view.energy += h * h;
        return z - c * v;
    }

    // Updates the level from the block's energy, makes the new tap the old one and flushes invalid state.
    void finishBlock(View& view, float inverseFrames);
};
