voxarum_bench(bench_filetree SOURCES FileTreeBench.cpp)
