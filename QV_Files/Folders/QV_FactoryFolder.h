#pragma once
// The folder a module list selects first when its own folder holds no presets: the first child whose name begins
// with "Factory" (case-sensitive) and that holds presets; null when none does.
#include <memory>
#include <vector>

class PresetFolder;

PresetFolder* findFactoryFolder(const std::vector<std::unique_ptr<PresetFolder>>& children);
