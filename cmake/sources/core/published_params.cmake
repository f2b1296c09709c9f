target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_CustomParams.cpp
  VoxarumFrame/QV_CustomParamsFile.cpp
)
