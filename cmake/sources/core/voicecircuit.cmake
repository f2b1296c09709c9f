# The voice circuit: voices, allocation and stealing, note events and voice modes, the note scheduler.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_NoteScheduler.cpp
  VoxarumFrame/QV_VoiceCircuit.cpp
  VoxarumFrame/QV_VoiceCircuit_Parameters.cpp
  VoxarumFrame/QV_VoiceCircuit_Allocation.cpp
  VoxarumFrame/QV_VoiceCircuit_Events.cpp
  VoxarumFrame/QV_VoiceCircuit_NoteCount.cpp
)
