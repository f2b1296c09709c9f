# Event pools and queue, the musical clock, and the chunked render of the audio manager.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_EventPools.cpp
  VoxarumFrame/QV_EventPools_Duplicates.cpp
  VoxarumFrame/QV_MultiChannelMIDI_NoteCount.cpp
  VoxarumFrame/QV_AudioManEvents.cpp
  VoxarumFrame/QV_MusicalClock.cpp
  VoxarumFrame/QV_ChannelRouting.cpp
  VoxarumFrame/QV_HeldInputStream.cpp
  VoxarumFrame/QV_AudioManRender.cpp
  VoxarumFrame/QV_AudioMan_Render.cpp
)
