voxarum_test(test_osc_wave_effects
  SOURCES
    Projects/Talvin3/Y3OscFXWaveformTest.cpp
    Projects/Talvin3/Y3OscFXWindowTest.cpp
    Projects/Talvin3/Y3OscFXEvolvingTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_wave_effects_allocation
  SOURCES Projects/Talvin3/Y3OscFXWaveEffectsAllocationTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_wave_effects_threads
  SOURCES Projects/Talvin3/Y3OscFXEvolvingThreadsTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
