voxarum_test(test_envelope
  SOURCES
    Projects/Talvin3/EnvelopeGeneratorTest.cpp
    Projects/Talvin3/EnvelopeModuleTest.cpp
    Projects/Talvin3/MSEGRendererTest.cpp
    Projects/Talvin3/MSEGModuleTest.cpp
  LIBS talvin_engine)

# Replaces the global allocation functions, so it is a program of its own.
voxarum_test(test_envelope_allocation
  SOURCES
    Projects/Talvin3/EnvelopeAllocationTest.cpp
  LIBS talvin_engine)
