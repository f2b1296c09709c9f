voxarum_bench(bench_tags SOURCES TagsBench.cpp LIBS voxarum_files)
