voxarum_test(test_osc_wave_effects
  SOURCES
    Projects/Talvin3/OscEffects/Waveform/Y3OscFXWaveformTest.cpp
    Projects/Talvin3/OscEffects/Waveform/Y3OscFXWindowTest.cpp
    Projects/Talvin3/OscEffects/Waveform/Y3OscFXEvolvingTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_wave_effects_allocation
  SOURCES Projects/Talvin3/OscEffects/Waveform/Y3OscFXWaveEffectsAllocationTest.cpp
  LIBS talvin_engine)
voxarum_test(test_osc_wave_effects_threads
  SOURCES Projects/Talvin3/OscEffects/Waveform/Y3OscFXEvolvingThreadsTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
