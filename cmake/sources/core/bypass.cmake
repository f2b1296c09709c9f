# Host bypass through per-channel delay lines.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioMan_Bypass.cpp
)
