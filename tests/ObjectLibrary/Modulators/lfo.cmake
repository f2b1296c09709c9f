voxarum_test(test_lfo
  SOURCES
    ObjectLibrary/Modulators/LfoModuleTest.cpp
    ObjectLibrary/Modulators/LfoGeneratorTest.cpp
    Projects/Talvin3/Modulation/ModNoiseTest.cpp
  LIBS talvin_engine)
voxarum_test(test_modnoise_threads SOURCES Projects/Talvin3/Modulation/ModNoiseThreadsTest.cpp LIBS talvin_engine
  CONCURRENCY)
voxarum_test(test_lfo_allocation SOURCES ObjectLibrary/Modulators/LfoAllocationTest.cpp LIBS talvin_engine)
