target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AlignmentCheck.cpp
  VoxarumFrame/QV_FFT.cpp
  VoxarumFrame/QV_math_Spectrum.cpp
  VoxarumFrame/QV_math_Windows.cpp
)
