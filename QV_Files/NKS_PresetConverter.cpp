/*
 * Fills the sound info of an NKS preset with the name, vendor, device type and bank chain from the
 * input.
 */
#include "QV_Files/NKS_PresetConverter.h"

bool NKS_PresetConverter::convert(NKS_Data& data, const Input& input, const uint8_t* state, size_t length,
                                  QV_Tags::Description* vocabulary) {
    (void)vocabulary;  // this product's presets carry no NKS types of their own yet
    // Tested before the first write, so a refused call leaves data unchanged.
    if (input.name.empty() || state == nullptr || length == 0) return false;
    data.soundInfo.setTextValue("name", input.name);
    data.soundInfo.setTextValue("vendor", input.vendor);
    data.soundInfo.setTextValue("deviceType", input.deviceType);
    data.soundInfo.setTextListValue("bankchain", input.bankChain);
    return true;
}
