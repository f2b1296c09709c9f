voxarum_bench(bench_paraman SOURCES VoxarumFrame/Parameters/ParaManBench.cpp)
