voxarum_bench(bench_lfo SOURCES LfoBench.cpp LIBS talvin_engine)
