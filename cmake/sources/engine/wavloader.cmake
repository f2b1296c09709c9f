target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_RiffChunks.cpp
  VoxarumFrame/QV_WavLoader.cpp
  VoxarumFrame/QV_WavLoader_Files.cpp
  VoxarumFrame/QV_WavLoader_FrameOps.cpp
  VoxarumFrame/QV_WavLoader_Formula.cpp
  VoxarumFrame/QV_WavLoader_Interpolate.cpp
)
