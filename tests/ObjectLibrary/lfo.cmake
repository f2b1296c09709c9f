voxarum_test(test_lfo
  SOURCES
    ObjectLibrary/LfoModuleTest.cpp
    ObjectLibrary/LfoGeneratorTest.cpp
    Projects/Talvin3/ModNoiseTest.cpp
  LIBS talvin_engine)
voxarum_test(test_modnoise_threads SOURCES Projects/Talvin3/ModNoiseThreadsTest.cpp LIBS talvin_engine CONCURRENCY)
voxarum_test(test_lfo_allocation SOURCES ObjectLibrary/LfoAllocationTest.cpp LIBS talvin_engine)
