voxarum_bench(bench_circuits SOURCES VoxarumFrame/Circuits/CircuitsBench.cpp)
