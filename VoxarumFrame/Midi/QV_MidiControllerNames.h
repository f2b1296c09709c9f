#pragma once
// Display names of MIDI continuous controllers 1 to 119 ("CC 1 Mod Wheel", "CC 7 Volume", "CC 20"), shown by
// every menu that lets the user pick a controller.

#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/ValueTexts/QV_NameList.h"

class QV_MidiControllerNames {
public:
    struct Entry {
        int32_t number;
        std::string name;
    };

    static constexpr int32_t kFirstController = 1;
    static constexpr int32_t kLastController = 119;

    // The process-wide list, entry i for controller i + 1. Built once on first use, read-only afterwards.
    static const std::vector<Entry>& get();
    // Fills `out` with the 119 names as 32-byte fields (index 0 is controller 1) and returns it.
    static std::vector<QV_Name32>& getNameFields(std::vector<QV_Name32>& out);
};
