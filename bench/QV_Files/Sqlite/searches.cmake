voxarum_bench(bench_searches SOURCES QV_Files/Sqlite/SearchesBench.cpp LIBS voxarum_files)
