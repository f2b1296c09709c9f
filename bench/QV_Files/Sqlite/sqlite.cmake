voxarum_bench(bench_sqlite SOURCES QV_Files/Sqlite/SqliteBench.cpp LIBS voxarum_files)
