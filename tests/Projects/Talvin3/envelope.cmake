voxarum_test(test_envelope
  SOURCES
    Projects/Talvin3/EnvelopeGeneratorTest.cpp
  LIBS talvin_engine)
