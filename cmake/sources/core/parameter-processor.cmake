target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_ParameterProcessor.cpp
)
