voxarum_bench(bench_audiounit SOURCES Projects/Talvin3/Product/AudioUnitBench.cpp LIBS voxarum_audiounit)
