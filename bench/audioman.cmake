voxarum_bench(bench_audioman SOURCES AudioManBench.cpp)
