voxarum_bench(bench_files SOURCES FilesBench.cpp)
