voxarum_test(test_oscillator
  SOURCES
    Projects/Talvin3/Oscillator/Talvin3_OscillatorTest.cpp
    Projects/Talvin3/Oscillator/Y3OCurveMorphTest.cpp
  LIBS talvin_engine)
voxarum_test(test_oscillator_audio_thread
  SOURCES
    Projects/Talvin3/Oscillator/OscillatorAudioThreadTest.cpp
  LIBS talvin_engine)
