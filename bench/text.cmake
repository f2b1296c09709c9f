voxarum_bench(bench_text SOURCES TextBench.cpp)
