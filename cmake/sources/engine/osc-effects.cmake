target_sources(${VOXARUM_TARGET} PRIVATE
  Projects/Talvin3/Y3_OscFX.cpp
  Projects/Talvin3/Y3_OscFX_Filter.cpp
  Projects/Talvin3/Y3_OscFX_Formant.cpp
  Projects/Talvin3/Y3_OscFX_GuideFilter.cpp
  Projects/Talvin3/Y3_OscFX_GuideTables.cpp
  Projects/Talvin3/Y3_OscFX_Lowpass.cpp
  Projects/Talvin3/Y3_OscFX_Sparse.cpp
  Projects/Talvin3/Y3_OscFX_SpectralFocus.cpp
  Projects/Talvin3/Y3_OscFX_ToneWorks.cpp
  Projects/Talvin3/Talvin3_OscillatorWave.cpp
  Projects/Talvin3/Y3O_WaveGenerator.cpp
  Projects/Talvin3/Y3O_WavePlot.cpp
  Projects/Talvin3/Y3O_WaveSpectrum.cpp
)
