/*
 * Works out which host input feeds which engine channel and which engine channel feeds which host
 * output. update starts from a one-to-one mapping, lets the real output count overrule the layout
 * parameter, and passes the resulting layout to a case or helper that rewrites the entries that
 * differ. The helpers therefore rely on the maps update has just filled. The speaker codes come
 * last because they are read back from the finished outputMap.
 */
#include "VoxarumFrame/Circuits/QV_ChannelRouting.h"

#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Indices into the block's layoutResult, not bit masks.
enum LayoutFlag { kLfeAvailable = 0, kCentreAvailable = 1 };

bool isSurroundLayout(int32_t layout) {
    return layout == QV_ChannelRouting::kAutoSurround || layout == QV_ChannelRouting::kStereoSurround ||
           layout == QV_ChannelRouting::kMonoSurround;
}

}  // namespace

void QV_ChannelRouting::update(float* const* inputs, float* const* outputs, QV_ProcessBlock* block) {
    const int32_t parameterLayout = block->channelLayout;
    const int32_t option = block->surroundOptions;
    const int32_t inputCount = static_cast<int32_t>(block->mainInputCount);
    const int32_t outputCount = static_cast<int32_t>(block->outputCount);

    // All 16 pointers are read whatever the channel counts say, so both arrays need 16 entries,
    // null where there is no channel.
    for (int i = 0; i < kChannels; ++i) {
        inputMap[i] = inputs[i] ? i : -1;
        outputMap[i] = outputs[i] ? i : -1;
        passThrough[i] = 0;
    }
    block->monoOutput = 0;
    block->monoInput = 0;
    bool lfe = false;
    if (isSurroundLayout(parameterLayout)) {
        // Odd counts above two carry a centre; 4, 6 and 8 channels carry an LFE (quad counts as one).
        lfe = inputCount == 4 || inputCount == 6 || inputCount == 8;
        block->layoutResult[kCentreAvailable] = inputCount > 2 ? 1 : 0;
        block->layoutResult[kLfeAvailable] = lfe ? 1 : 0;
    }

    int32_t layout = parameterLayout;
    // Fewer than three outputs overrule the parameter. With two separate buffers kMono and
    // kMonoSurround stay and every other layout becomes kStereo12; two outputs sharing one buffer
    // are treated as mono. parameterLayout keeps the original choice for the speaker map.
    if (outputCount < 3) {
        if (outputCount == 1 || outputs[0] == outputs[1]) {
            block->monoOutput = 1;
            layout = kMono;
        }
        if (outputCount == 2) layout = (layout == kMono || layout == kMonoSurround) ? layout : kStereo12;
        else layout = kMono;
    }
    if (inputCount < 3 && (inputCount == 1 || inputs[0] == inputs[1])) block->monoInput = 1;

    switch (layout) {
        case kAutoSurround:
            routeAutoSurround(inputs, inputCount, option, lfe);
            break;
        case kMultichannel:
            for (int i = 0; i < kChannels; ++i) positions[i] = static_cast<float>(i);
            break;
        case kStereo12:
            for (int i = 2; i < kChannels; ++i) {
                inputMap[i] = -1;
                outputMap[i] = -1;
                passThrough[i] = 1;
            }
            positions[0] = -1.0f;
            positions[1] = 1.0f;
            break;
        case kStereo34: case kStereo56: case kStereo78:
            // The last argument is the pair's first host channel, counted from 0: 2, 4 or 6.
            routeStereoPair(inputs, outputs, 2 * (layout - kStereo34) + 2);
            break;
        case kMono:
            for (int i = 1; i < kChannels; ++i) {
                if (inputs[i]) inputMap[i] = 0;
                if (outputs[i]) outputMap[i] = 0;
            }
            block->monoOutput = 1;
            for (float& position : positions) position = 0.0f;
            break;
        case kStereoSurround: case kMonoSurround: {
            const int first = layout == kStereoSurround ? 2 : 1;
            // The outputs decide here, because one or two source inputs are spread over every
            // channel the host plays: for stereo, engine channel 5 takes input 1 and channel 6
            // takes input 0.
            for (int i = first; i < kChannels; ++i)
                if (outputs[i]) inputMap[i] = layout == kStereoSurround ? (i & 1) : 0;
            applySurroundOption(option, lfe);
            setSurroundPositions();
            break;
        }
        default:
            break;
    }

    for (uint8_t& code : speakerMap) code = kNoSpeaker;
    if (isSurroundLayout(parameterLayout)) buildSpeakerMap(lfe);
    // The block gets a pointer into this object, which has to stay in place while the block uses
    // the positions.
    block->channelPositions = positions;
}

void QV_ChannelRouting::routeStereoPair(float* const* inputs, float* const* outputs, int32_t first) {
    // A missing left input leaves the entry update made, and a missing right input repeats the
    // left. For first = 4 with both channels present, engine channels 0 and 1 take host inputs 4
    // and 5 and feed outputs 4 and 5, while the other outputs pass their input through.
    if (inputs[first]) inputMap[0] = first;
    inputMap[1] = inputs[first + 1] ? first + 1 : inputMap[0];
    const int32_t left = outputs[first] ? 0 : -1;
    const int32_t right = outputs[first + 1] ? 1 : left;
    for (int i = 2; i < kChannels; ++i) inputMap[i] = -1;
    for (int i = 0; i < kChannels; ++i) {
        outputMap[i] = -1;
        passThrough[i] = (i == first || i == first + 1) ? 0 : 1;
    }
    outputMap[first] = left;
    outputMap[first + 1] = right;
    positions[0] = -1.0f;
    positions[1] = 1.0f;
}

void QV_ChannelRouting::applySurroundOption(int32_t option, bool lfe) {
    if (option <= 0) return;
    if (lfe) {
        outputMap[3] = -1;
        passThrough[3] = 1;
    }
    if (option == kDryCentreLfe) {
        outputMap[2] = -1;
        passThrough[2] = 1;
    }
}

void QV_ChannelRouting::setSurroundPositions() {
    positions[0] = -1.0f;
    positions[1] = 1.0f;
    positions[2] = positions[3] = 0.0f;
    for (int k = 2; k <= 7; ++k) {
        positions[2 * k] = static_cast<float>(-k);
        positions[2 * k + 1] = static_cast<float>(k);
    }
}

void QV_ChannelRouting::routeAutoSurround(float* const* inputs, int32_t inputCount, int32_t option, bool lfe) {
    const int32_t centreShift = inputCount % 2;  // an odd input count means a centre channel
    int32_t shift = 0;
    float offset = 0.0f;
    switch (option) {
        case kAllChannels:
            positions[0] = -1.0f;
            positions[1] = 1.0f;
            positions[2] = positions[3] = 0.0f;
            for (int k = 2; k <= 7; ++k) {
                // With an odd count the pairs start right after the centre, so channels 3 and 4
                // get -2 and 2, replacing the zero just written to channel 3.
                positions[2 * k - centreShift] = static_cast<float>(-k);
                positions[2 * k + 1 - centreShift] = static_cast<float>(k);
            }
            return;
        case kNoLfe:
            passThrough[3] = lfe ? 1 : 0;
            if (lfe) {
                // The LFE output carries its own input; engine channel 3 hears the centre.
                inputMap[3] = 2;
                outputMap[3] = -1;
            } else {
                shift = 1;
            }
            break;
        case kDryCentreLfe: {
            outputMap[2] = -1;
            passThrough[2] = 1;
            passThrough[3] = lfe ? 1 : 0;
            if (lfe) outputMap[3] = -1;
            shift = lfe ? 2 : 1;
            // The engine's channels from 2 up serve the host channels after the dry ones.
            const int last = shift == 1 ? 14 : 13;
            // The bound keeps j + shift at 15 or below, the last host channel. With six channels
            // and an LFE, shift is 2, and engine channels 2 and 3 take host inputs 4 and 5 and
            // feed the same outputs.
            for (int j = 2; j <= last; ++j) {
                const bool present = inputs[j + shift] != nullptr;
                inputMap[j] = present ? j + shift : -1;
                outputMap[j + shift] = present ? j : -1;
            }
            offset = 0.5f;
            break;
        }
        default:
            QV_STD::printMessage("QV_AudioMan::handleMultichannelSettings:: Unhandled case!");
            break;
    }
    // The front channels are set first because the loop overwrites channels 2 and 3 where shift
    // moves the pairs down. With shift 2 and offset 0.5, channels 0 to 3 sit at -0.5, 0.5, -1.5
    // and 1.5, so neighbours are one unit apart.
    positions[0] = offset - 1.0f;
    positions[1] = 1.0f - offset;
    positions[2] = positions[3] = 0.0f;
    for (int k = 2; k <= 7; ++k) {
        positions[2 * k - shift] = -(k - offset);
        positions[2 * k + 1 - shift] = k - offset;
    }
}

void QV_ChannelRouting::buildSpeakerMap(bool lfe) {
    for (int engine = 0; engine < kChannels; ++engine) {
        for (int host = 0; host < kChannels; ++host) {
            // Inverts outputMap: the first host output that an engine channel feeds names its
            // speaker, and a channel that no output takes keeps kNoSpeaker.
            if (outputMap[host] != engine) continue;
            if (host >= 8) {
                QV_STD::printMessage("Unhandled speaker type!");
                break;
            }
            // Without an LFE slot the channels after the centre move one code up.
            speakerMap[engine] = static_cast<uint8_t>(host + (host > 2 && !lfe ? 1 : 0));
            break;
        }
    }
}
