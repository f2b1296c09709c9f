voxarum_test(test_voicecircuit SOURCES
  VoxarumFrame/Voices/VoiceCircuitTest.cpp
  VoxarumFrame/Voices/VoiceAllocationTest.cpp
  VoxarumFrame/Voices/VoiceEventsTest.cpp
  VoxarumFrame/Voices/NoteSchedulerTest.cpp
)
voxarum_test(test_voicecircuit_allocation SOURCES VoxarumFrame/Voices/VoiceEventsAllocationTest.cpp)
