#pragma once
// Fills the sound information of an NKS data set for a preset being written: what the caller knows of the
// preset, and what the meta block at the head of its state says, with its tags translated into NKS types and
// modes through the vocabulary's NKS mapping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/PresetFiles/NKS_File.h"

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

    // Sets name, vendor, device type, the bank chain (the input's, then the block's bank), the author, the
    // comment (description, then usage), and the types and modes the block's categories, features and character
    // map to. False when the preset has no name or no state (the chunk is left as it was), or when none of its
    // categories maps to an NKS type (everything else is set): NKS browsers list such a preset under no type.
    static bool convert(NKS_Data& data, const Input& input, const uint8_t* state, size_t length,
                        QV_Tags::Description* vocabulary);
};
