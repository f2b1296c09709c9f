voxarum_bench(bench_oscillator SOURCES Projects/Talvin3/Oscillator/OscillatorBench.cpp LIBS talvin_engine)
