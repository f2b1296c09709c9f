target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_STD_Log.cpp
)
