#pragma once
// One input of one engine channel while the render runs buffered: the samples held over from the last block,
// then the block's host samples. Output lands 16 samples ahead of the input it belongs to, and hosts may hand the
// same buffer for input and output, so the next 16 input samples are copied aside before a chunk's output is
// written over them.

#include <cstdint>

class QV_HeldInputStream {
public:
    static constexpr int32_t kLookahead = 16;

    // `hold` has room for kLookahead samples and holds `held` of them; `host` may be null (no input).
    void begin(float* hold, float* lookahead, int32_t held, const float* host, int32_t hostLength);
    bool present() const { return host != nullptr; }
    // Copies stream samples [position, position + length); past the end of the stream gives 0.
    void read(float* to, int32_t position, int32_t length) const;
    // Keeps the samples from `position` on before output may overwrite them.
    void lookAhead(int32_t position);
    // After the block: what the chunks did not consume moves to the front of the hold. With nothing consumed it
    // must run before any output of the block is written.
    void keepRest(int32_t consumed);

private:
    float at(int32_t position) const;

    float* hold = nullptr;
    float* lookahead = nullptr;
    const float* host = nullptr;
    int32_t held = 0;
    int32_t hostLength = 0;
    int32_t lookStart = 0;
    int32_t lookCount = 0;
};
