voxarum_test(test_envelope
  SOURCES
    Projects/Talvin3/Envelopes/EnvelopeGeneratorTest.cpp
    Projects/Talvin3/Envelopes/EnvelopeModuleTest.cpp
    Projects/Talvin3/Envelopes/MSEGRendererTest.cpp
    Projects/Talvin3/Envelopes/MSEGModuleTest.cpp
  LIBS talvin_engine)

# Replaces the global allocation functions, so it is a program of its own.
voxarum_test(test_envelope_allocation
  SOURCES
    Projects/Talvin3/Envelopes/EnvelopeAllocationTest.cpp
  LIBS talvin_engine)
