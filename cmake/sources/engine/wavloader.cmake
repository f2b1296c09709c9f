target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_RiffChunks.cpp
  VoxarumFrame/QV_WavLoader.cpp
  VoxarumFrame/QV_WavLoader_Files.cpp
  VoxarumFrame/QV_WavLoader_FrameOps.cpp
  VoxarumFrame/QV_WavLoader_Formula.cpp
  VoxarumFrame/QV_WavLoader_Interpolate.cpp
  VoxarumFrame/QV_WavLoader_Script.cpp
  VoxarumFrame/QV_WavLoader_Sources.cpp
  VoxarumFrame/kr_CLP_Arguments.cpp
  VoxarumFrame/kr_CLP_Parser.cpp
  ObjectLibrary/UnoSpline_CurveText.cpp
  ObjectLibrary/UnoSpline_Paste.cpp
  ObjectLibrary/UnoSpline_Reduce.cpp
)
