voxarum_bench(bench_lfo SOURCES ObjectLibrary/Modulators/LfoBench.cpp LIBS talvin_engine)
