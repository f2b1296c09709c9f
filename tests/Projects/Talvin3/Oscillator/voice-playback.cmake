voxarum_test(test_voice_playback
  SOURCES
    Projects/Talvin3/Oscillator/WavetableVoiceTest.cpp
    Projects/Talvin3/Oscillator/AdditiveToolsTest.cpp
    Projects/Talvin3/Oscillator/AdditiveVoiceTest.cpp
  LIBS talvin_engine)
voxarum_test(test_voice_playback_audio_thread
  SOURCES
    Projects/Talvin3/Oscillator/WavetableVoiceAllocationTest.cpp
  LIBS talvin_engine)
