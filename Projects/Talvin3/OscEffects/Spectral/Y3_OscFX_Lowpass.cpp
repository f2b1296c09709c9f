/*
 * Points the inherited guide filter at the built-in guides and takes its position from emphasis.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Lowpass.h"

#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideTables.h"

Y3_OscFX_Lowpass::Y3_OscFX_Lowpass() {
    positionFromEmphasis_ = true;
    guideOverride_ = Y3_OscFX_GuideTables::lowpassGuideTable();
}
