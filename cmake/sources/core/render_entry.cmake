# The render entry: the stereo render, the preset fade, the level meters and the process-block update.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioMan_RenderEntry.cpp
  VoxarumFrame/QV_AudioManRender_Stereo.cpp
  VoxarumFrame/QV_AudioMan_PresetFade.cpp
  VoxarumFrame/QV_AudioMan_Meters.cpp
  VoxarumFrame/QV_AudioMan_ProcessBlockUpdate.cpp
)
