target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Y3_OscFX_BlockMath.cpp
  Projects/Talvin3/Y3_OscFX_DX.cpp
  Projects/Talvin3/Y3_OscFX_DecayTable.cpp
  Projects/Talvin3/Y3_OscFX_Dissociate.cpp
  Projects/Talvin3/Y3_OscFX_DualWave.cpp
  Projects/Talvin3/Y3_OscFX_PhaseDistortion.cpp
  Projects/Talvin3/Y3_OscFX_Posterize.cpp
  Projects/Talvin3/Y3_OscFX_Rephase.cpp
  Projects/Talvin3/Y3_OscFX_Scrambler.cpp
  Projects/Talvin3/Y3_OscFX_SpectralDecay.cpp
  Projects/Talvin3/Y3_OscFX_SpectralNoise.cpp
  Projects/Talvin3/Y3_OscFX_Symmetry.cpp
  Projects/Talvin3/Y3_OscFX_Sync.cpp
  Projects/Talvin3/Y3_OscFX_Twinkles.cpp
  Projects/Talvin3/Y3_OscFX_WaveReading.cpp
  Projects/Talvin3/Y3_OscFX_Window.cpp
  Projects/Talvin3/Y3_OscFX_Wrap.cpp
  Projects/Talvin3/Y3_OscFX_Zoom.cpp
)
# The effects' per-sample selects and block maths run as vector code only when the compiler may evaluate both
# sides of a select; no code here reads floating-point exception flags, so results stay the same.
set_source_files_properties(
  Projects/Talvin3/Y3_OscFX_BlockMath.cpp
  Projects/Talvin3/Y3_OscFX_DX.cpp
  Projects/Talvin3/Y3_OscFX_Scrambler.cpp
  Projects/Talvin3/Y3_OscFX_Wrap.cpp
  PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
