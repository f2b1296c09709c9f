voxarum_bench(bench_formula SOURCES FormulaBench.cpp)
