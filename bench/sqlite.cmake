voxarum_bench(bench_sqlite SOURCES SqliteBench.cpp LIBS voxarum_files)
