voxarum_test(test_voicecircuit SOURCES
  VoxarumFrame/VoiceCircuitTest.cpp
  VoxarumFrame/VoiceAllocationTest.cpp
  VoxarumFrame/VoiceEventsTest.cpp
  VoxarumFrame/NoteSchedulerTest.cpp
)
voxarum_test(test_voicecircuit_allocation SOURCES VoxarumFrame/VoiceEventsAllocationTest.cpp)
