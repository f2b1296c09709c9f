# The voice render's pitch rule and random source, the per-note expression store and the simple voice mixer.
target_sources(${VOXARUM_TARGET} PRIVATE
  VoxarumFrame/QV_VoicePitch.cpp
  VoxarumFrame/QV_VoiceRandom.cpp
  VoxarumFrame/QV_VoiceCircuit_Pitch.cpp
  VoxarumFrame/ExpressionHandler.cpp
  ObjectLibrary/QV_SimpleVoiceMixer.cpp
)
target_sources(${VOXARUM_TARGET} PRIVATE VoxarumFrame/QV_VoiceCircuit_Render.cpp VoxarumFrame/QV_VoiceCircuit_Slice.cpp)
