voxarum_test(test_oscillator
  SOURCES
    Projects/Talvin3/Talvin3_OscillatorTest.cpp
  LIBS talvin_engine)
