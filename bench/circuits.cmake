voxarum_bench(bench_circuits SOURCES CircuitsBench.cpp)
