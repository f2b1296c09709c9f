#pragma once
// Fills the sound information of an NKS data set for a preset being written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Files/NKS_File.h"

namespace QV_Tags {
class Description;
}

class NKS_PresetConverter {
public:
    struct Input {
        std::string name;
        std::string vendor;
        std::string deviceType;  // "INST" or "FX"
        std::vector<std::string> bankChain;
    };

    // Puts name, vendor, device type and bank chain into the sound-info chunk; false when the preset has no name
    // or no state, which leaves the chunk as it was.
    static bool convert(NKS_Data& data, const Input& input, const uint8_t* state, size_t length,
                        QV_Tags::Description* vocabulary);
};
