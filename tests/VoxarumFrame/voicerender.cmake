voxarum_test(test_voicerender SOURCES
  VoxarumFrame/VoicePitchTest.cpp
  VoxarumFrame/ExpressionHandlerTest.cpp
  VoxarumFrame/VoiceRenderTest.cpp
)
voxarum_test(test_voicerender_allocation SOURCES VoxarumFrame/VoiceRenderAllocationTest.cpp)
voxarum_test(test_voicechain SOURCES VoxarumFrame/VoiceChainTest.cpp)
