#pragma once
// Preset format numbers as the preset database stores them, and which extensions each kind of preset list shows.
#include <boost/filesystem/path.hpp>

#include <string>

namespace QV_Presets {

// 1 ".kfp", 2 ".nksf", 3 ".aupreset", 4 ".fxp", 5 ".vstpreset", 6 ".nksfx", 7 ".tfx"; "" for anything else.
const char* getFormatExtension(int format);
// Exact and case-sensitive; a string without an extension is taken as the extension itself ("kfp" gives 1).
// The NKS formats are never stored from an extension and give 0.
int getFormatFromExtension(const std::string& pathOrExtension);
// List kinds 0 and 1: patches in every format; 2: module presets; 4: tunings; others: nothing.
bool isPresetFileExtension(unsigned listKind, const boost::filesystem::path& path);

}  // namespace QV_Presets
