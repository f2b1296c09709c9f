#pragma once
// 2x oversampling of a stereo pair through polyphase IIR half-band filters (two chains of first-order allpass
// sections, one per phase). Left, right and both phases travel together in one four-float vector per sample
// pair, lanes (L, R, L, R): lanes 0 and 1 are path A, lanes 2 and 3 path B. Audio-thread code: no allocation.

namespace QV_Polyphase {

// Filter memory of one direction, kept by the caller between blocks; zero it to reset. 16-byte aligned.
struct alignas(16) State {
    float unused[4];
    float previousInput[4];
    float stageOutput[6][4];  // stage 1 first; the two-stage chain uses the first two
};

// Turns count samples of each channel into count filtered vectors in work (4 * count floats): lanes 0/1 the
// path-A output, lanes 2/3 the path-B output. quality selects the six-stage set, else two stages.
void upsample2x(float* work, const float* left, const float* right, int count, State* state, int quality);

// Filters count vectors of work in place (the caller puts the path-A samples in lanes 0/1, the path-B samples in
// lanes 2/3) and writes count samples to each output: the average of path A of this step and path B of the step
// before. work must be 16-byte aligned.
void downsample2x(float* left, float* right, float* work, int count, State* state, int quality);

}  // namespace QV_Polyphase
