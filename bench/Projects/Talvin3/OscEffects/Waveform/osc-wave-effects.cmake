voxarum_bench(bench_osc_wave_effects SOURCES Projects/Talvin3/OscEffects/Waveform/OscWaveEffectsBench.cpp LIBS
  talvin_engine)
