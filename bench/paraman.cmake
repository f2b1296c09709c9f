voxarum_bench(bench_paraman SOURCES ParaManBench.cpp)
