voxarum_bench(bench_formula SOURCES VoxarumFrame/Scripts/FormulaBench.cpp)
