target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_MidiControllerPath.cpp
)
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioManControllerHost.cpp
  VoxarumFrame/QV_AudioMan_MidiLearn.cpp
)
