voxarum_test(test_osc_effects
  SOURCES
    Projects/Talvin3/Y3OscFXFrameworkTest.cpp
    Projects/Talvin3/Y3OscFXSpectralFiltersTest.cpp
    Projects/Talvin3/Y3OWaveGeneratorTest.cpp
    Projects/Talvin3/OscillatorWaveTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_effects_allocation
  SOURCES Projects/Talvin3/Y3OWaveGeneratorAllocationTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_effects_threads
  SOURCES Projects/Talvin3/Y3OWavePlotThreadsTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
