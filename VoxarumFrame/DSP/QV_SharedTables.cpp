/*
 * Puts "None" in front of the controller names, so the name at position n of their source list
 * lands at index n + 1.
 */
#include "VoxarumFrame/DSP/QV_SharedTables.h"

#include "VoxarumFrame/Midi/QV_MidiControllerNames.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace QV_STD {

std::vector<QV_Name32>& makeOptionList(std::vector<QV_Name32>& out) {
    out.clear();
    QV_STD::strcpy32(out.emplace_back().data(), "None");
    for (const QV_MidiControllerNames::Entry& entry : QV_MidiControllerNames::get())
        QV_STD::strcpy32(out.emplace_back().data(), entry.name.c_str());
    return out;
}

}  // namespace QV_STD

const std::vector<QV_Name32>& kQV_MidiControllerOptions() {
    // Initialising a local static is thread-safe: concurrent first callers wait for one build.
    static const std::vector<QV_Name32> options = [] {
        std::vector<QV_Name32> list;
        QV_STD::makeOptionList(list);
        return list;
    }();
    return options;
}
