voxarum_test(test_voicerender SOURCES
  VoxarumFrame/Voices/VoicePitchTest.cpp
  VoxarumFrame/Scripts/ExpressionHandlerTest.cpp
  VoxarumFrame/Voices/VoiceRenderTest.cpp
)
voxarum_test(test_voicerender_allocation SOURCES VoxarumFrame/Voices/VoiceRenderAllocationTest.cpp)
voxarum_test(test_voicechain SOURCES VoxarumFrame/Parameters/VoiceChainTest.cpp)
