// Pins and speaker arrangements the plug-in shows the host.
#include <cstdio>
#include <cstring>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Text.h"
#include "QV_VST/common/QV_VST_base.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Entry n-1 belongs to n channels: 2 gives 1 and 6 gives 15. Counts 9 to 11 share 27, and 12 to 18
// share 28.
int32_t QV_VST_base::speakerArrangementType(int32_t channels) {
    static const int32_t kTypes[18] = {0, 1, 7, 11, 14, 15, 21, 23, 27, 27, 27, 28, 28, 28, 28, 28, 28, 28};
    return channels >= 1 && channels <= 18 ? kTypes[channels - 1] : Vst2::kSpeakerArrUserDefined;
}

void QV_VST_base::fillPin(VstPinProperties* properties, const char* label, int32_t digit, int32_t index,
                          const VstSpeakerArrangement* arrangement) const {
    // There is no null test here: both callers check the engine and the index range first. The
    // digit is passed separately from the index because input labels count from 0 and output
    // labels from 1.
    const char* product = audioMan->getPluginInfo()->sub;
    QV_VST_Text::copy(properties->label, sizeof properties->label, label);
    char shortLabel[8] = {};
    // Six characters of the product name, one digit and the zero fill the 8 bytes exactly.
    std::snprintf(shortLabel, sizeof shortLabel, "%.6s%c", product, char('0' + digit));
    QV_VST_Text::copy(properties->shortLabel, sizeof properties->shortLabel, shortLabel);
    properties->flags = Vst2::kPinIsActive;
    const int32_t perBus = channelsPerBus();
    // Only the first pin of each stereo bus carries the flag: with 2 channels per bus, pins 0 and
    // 2 but not 1 and 3. Testing perBus first keeps the modulo from dividing by zero.
    if (arrangement && arrangement->type == Vst2::kSpeakerArrStereo && perBus > 0 && index % perBus == 0)
        properties->flags |= Vst2::kPinIsStereo;
}

bool QV_VST_base::getInputProperties(int32_t index, VstPinProperties* properties) {
    if (!audioMan || index < 0 || index >= inputBusses() * channelsPerBus()) return false;
    const char* product = audioMan->getPluginInfo()->sub;
    char label[Vst2::kMaxLabelLen];
    // With two input busses and one output bus, the second input bus is the sidechain. At 2
    // channels per bus, pins 0 and 1 are named In0 and In1, and pins 2 and 3 share the sidechain
    // label.
    if (inputBusses() == 2 && outputBusses() == 1 && index >= channelsPerBus())
        std::snprintf(label, sizeof label, "%s External Sidechain", product);
    else
        std::snprintf(label, sizeof label, "%s-In%d", product, index);
    fillPin(properties, label, index, index, plugInput);
    return true;
}

bool QV_VST_base::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (!audioMan || index < 0 || index >= outputBusses() * channelsPerBus()) return false;
    char label[Vst2::kMaxLabelLen];
    std::snprintf(label, sizeof label, "%s-Out%d", audioMan->getPluginInfo()->sub, index + 1);
    fillPin(properties, label, index + 1, index, plugOutput);
    return true;
}

bool QV_VST_base::setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) {
    if (!audioMan) return true;
    if (!in || !out) return false;
    // Set even if the proposal is refused below, so from here on the render follows plugInput and
    // plugOutput.
    speakerArrangementNegotiated = true;
    const int32_t perBus = channelsPerBus();
    const int32_t maxIn = inputBusses() * perBus;
    QV_STD::printMessage("QV_VST_base::setSpeakerArrangement, pluginInput->numChannels = %d, "
                         "ProcessDescription->channelsPerBus * ProcessDescription->inputBusses = %d",
                         in->numChannels, maxIn);
    // Inputs may fill all input busses, while outputs are held to one bus. With 2 channels per bus
    // and 2 input busses, 4 inputs pass and 5 do not; 2 outputs pass and 3 do not. A side that is
    // too wide is replaced by a one-bus layout.
    if (in->numChannels > maxIn) {
        allocateArrangement(&plugInput, perBus);
        plugInput->type = speakerArrangementType(perBus);
    } else {
        matchArrangement(&plugInput, in);
    }
    bool accepted;
    if (out->numChannels > perBus) {
        allocateArrangement(&plugOutput, perBus);
        plugOutput->type = speakerArrangementType(perBus);
        accepted = false;
    } else {
        matchArrangement(&plugOutput, out);
        // Fitting outputs are not enough: if the inputs had to be replaced above, the answer is
        // still false, and the host can read the layout kept here through getSpeakerArrangement.
        accepted = in->numChannels <= maxIn;
    }
    QV_STD::printMessage("resulting in SpeakerArrangement plugInput->numChannels %d - plugOutput->numChannels %d",
                         plugInput ? plugInput->numChannels : 0, plugOutput ? plugOutput->numChannels : 0);
    return accepted;
}

bool QV_VST_base::getSpeakerArrangement(VstSpeakerArrangement** in, VstSpeakerArrangement** out) {
    *in = plugInput;
    *out = plugOutput;
    // Reading the layout counts as negotiating it. The host receives the plug-in's own pointers,
    // which this class frees in its destructor and may reallocate in a later
    // setSpeakerArrangement.
    speakerArrangementNegotiated = true;
    return true;
}
