#pragma once
// Preset file names without their kind: "Lead.kfp" shows as "Lead".

#include <cstddef>

namespace QV_STD {

// The preset kinds the engine knows, as the stripper takes them.
inline constexpr const char* kPresetKinds = "kfp,aupreset,vstpreset,fxp,fxb,nksf,nksfx";

// Removes a trailing "." plus one of the comma-separated kinds from the text in place (exact, with case).
void stripPresetExtension(char* text, const char* kinds);

}  // namespace QV_STD
