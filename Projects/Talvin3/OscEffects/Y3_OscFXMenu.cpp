#include "Projects/Talvin3/OscEffects/Y3_OscFXMenu.h"

namespace Y3_OscFXMenu {
namespace {
// Registered while the program loads; looked up by name later, since adding lists may move entries.
[[maybe_unused]] const bool gRegistered = QV_NamedEntryRegistry::add(kMenuName, items()) != nullptr;
}  // namespace

const std::vector<QV_NamedEntryRegistry::Item>& items() {
    static const std::vector<QV_NamedEntryRegistry::Item> list = {
        // -1 "-" separates the families.
        {0, "none"},
        {-1, "-"},
        {3, "Curve Filter"}, {1, "Filter"}, {6, "Formant"}, {4, "Sparse"}, {5, "Spectral Focus"}, {2, "Tone Works"},
        {-1, "-"},
        {10, "Delta X"}, {12, "Map-o-Matic"}, {11, "Phase Distortion"}, {9, "Scrambler"}, {8, "Symmetry"},
        {7, "Sync"}, {13, "Wrap & Zap"},
        {-1, "-"},
        {16, "Dual Wave"}, {14, "Window"}, {15, "Zoom"},
        {-1, "-"},
        {21, "Dissociate"}, {19, "Posterize"}, {17, "Spectral Decay"}, {18, "Spectral Noise"}, {20, "Twinkles"},
    };
    return list;
}

const QV_NamedEntryRegistry::Entry* entry() { return QV_NamedEntryRegistry::find(kMenuName, std::string()); }

}  // namespace Y3_OscFXMenu
