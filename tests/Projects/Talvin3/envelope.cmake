voxarum_test(test_envelope
  SOURCES
    Projects/Talvin3/EnvelopeGeneratorTest.cpp
    Projects/Talvin3/MSEGRendererTest.cpp
  LIBS talvin_engine)
