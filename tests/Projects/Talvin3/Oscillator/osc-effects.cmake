voxarum_test(test_osc_effects
  SOURCES
    Projects/Talvin3/OscEffects/Y3OscFXFrameworkTest.cpp
    Projects/Talvin3/OscEffects/Spectral/Y3OscFXSpectralFiltersTest.cpp
    Projects/Talvin3/Oscillator/Y3OWaveGeneratorTest.cpp
    Projects/Talvin3/Oscillator/OscillatorWaveTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_effects_allocation
  SOURCES Projects/Talvin3/OscEffects/Spectral/Y3OWaveGeneratorAllocationTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_effects_threads
  SOURCES Projects/Talvin3/Oscillator/Y3OWavePlotThreadsTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
