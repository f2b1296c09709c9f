voxarum_bench(bench_osc_effects SOURCES Projects/Talvin3/OscEffects/Spectral/OscEffectsBench.cpp LIBS talvin_engine)
