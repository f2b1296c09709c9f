voxarum_bench(bench_searches SOURCES SearchesBench.cpp LIBS voxarum_files)
