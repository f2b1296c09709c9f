voxarum_test(test_envelope
  SOURCES
    Projects/Talvin3/EnvelopeGeneratorTest.cpp
    Projects/Talvin3/EnvelopeModuleTest.cpp
    Projects/Talvin3/MSEGRendererTest.cpp
    Projects/Talvin3/MSEGModuleTest.cpp
  LIBS talvin_engine)
