voxarum_test(test_voice_playback
  SOURCES
    Projects/Talvin3/WavetableVoiceTest.cpp
    Projects/Talvin3/AdditiveToolsTest.cpp
    Projects/Talvin3/AdditiveVoiceTest.cpp
  LIBS talvin_engine)
voxarum_test(test_voice_playback_audio_thread
  SOURCES
    Projects/Talvin3/WavetableVoiceAllocationTest.cpp
  LIBS talvin_engine)
