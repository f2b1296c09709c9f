voxarum_bench(bench_audioman SOURCES Projects/Talvin3/Product/AudioManBench.cpp)
