voxarum_test(test_voicerender SOURCES
  VoxarumFrame/VoicePitchTest.cpp
  VoxarumFrame/ExpressionHandlerTest.cpp
  VoxarumFrame/VoiceRenderTest.cpp
)
