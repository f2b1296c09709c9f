voxarum_bench(bench_delayreverb SOURCES Projects/Talvin3/Effects/DelayReverbBench.cpp LIBS talvin_engine)
