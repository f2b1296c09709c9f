#pragma once
#include <string>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"

// All fields of a record in one comparable, readable text.
inline std::string describe(const MidiAssignRecord& r) {
    return "ch " + std::to_string(r.channel) + " cc " + std::to_string(r.controller) + " id " +
           std::to_string(r.parameterId) + " mode " + std::to_string(r.mode) + " page " + std::to_string(r.page) +
           " type " + std::to_string(r.type) + " text " + std::to_string(r.fromText) + " bound " +
           std::to_string(r.pageBound);
}
