#pragma once
// The "FX" select values of an effect slot: their count and the menu "OscFXMenu" the slot's "FX" parameter shows.

#include <vector>

#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

namespace Y3_OscFXMenu {

constexpr int kFirstEffect = 1;
constexpr int kLastEffect = 21;  // the internal lowpass has no select value
constexpr const char* kMenuName = "OscFXMenu";

// The menu's items: "none", then the four effect families apart by separators, each in alphabetical order.
const std::vector<QV_NamedEntryRegistry::Item>& items();
// The entry registered under kMenuName when the program loaded.
const QV_NamedEntryRegistry::Entry* entry();

}  // namespace Y3_OscFXMenu
