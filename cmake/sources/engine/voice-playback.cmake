target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Y3O_Unison.cpp
  Projects/Talvin3/Talvin3_WavetableVoice.cpp
  Projects/Talvin3/Y3_AdditiveHarmonicTuner.cpp
  Projects/Talvin3/Y3O_SineBank.cpp
)
