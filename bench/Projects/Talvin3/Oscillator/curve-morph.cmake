voxarum_bench(bench_curve_morph SOURCES Projects/Talvin3/Oscillator/CurveMorphBench.cpp LIBS talvin_engine)
