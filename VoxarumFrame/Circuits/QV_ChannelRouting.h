#pragma once
// How the host's channels meet the engine's for one block: which host input feeds each engine channel, which
// engine channel feeds each host output, which host outputs carry their own input through unprocessed, the
// stereo position and speaker code of every engine channel. Rebuilt at the start of every block from the
// host's pointers and the "ChLay" and "SurrO" parameters; used on the audio thread only.

#include <cstdint>

struct QV_ProcessBlock;

struct QV_ChannelRouting {
    static constexpr int kChannels = 16;
    static constexpr uint8_t kNoSpeaker = 8;

    // Values of "ChLay".
    enum Layout : int32_t {
        kAutoSurround, kMultichannel, kStereo12, kStereo34, kStereo56, kStereo78, kMono, kStereoSurround,
        kMonoSurround,
    };
    // Values of "SurrO".
    enum SurroundOption : int32_t { kAllChannels, kNoLfe, kDryCentreLfe };

    // Fills the maps from the process block's channel counts and parameters; writes its layout flags
    // (LFE and centre available, mono output and input) and points its channel positions here.
    void update(float* const* inputs, float* const* outputs, QV_ProcessBlock* processBlock);

    int32_t inputMap[kChannels] = {};     // per engine channel: the host input feeding it, -1 = none
    int32_t outputMap[kChannels] = {};    // per host output: the engine channel feeding it, -1 = none
    int32_t passThrough[kChannels] = {};  // per host output: 1 = carries the host input of the same index
    float positions[kChannels] = {};      // stereo position of every engine channel
    uint8_t speakerMap[kChannels] = {};   // per engine channel: speaker code 0-7, 8 = none

private:
    void routeStereoPair(float* const* inputs, float* const* outputs, int32_t first);
    void routeAutoSurround(float* const* inputs, int32_t inputCount, int32_t option, bool lfe);
    void applySurroundOption(int32_t option, bool lfe);
    void setSurroundPositions();
    void buildSpeakerMap(bool lfe);
};
