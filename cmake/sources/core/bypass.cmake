# Host bypass through per-channel delay lines.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_AudioMan_Bypass.cpp
)
# The multi-channel renderer with its constant 16-sample latency.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_MultiChannelRenderer.cpp
  VoxarumFrame/QV_AudioMan_MultiChannel.cpp
)
