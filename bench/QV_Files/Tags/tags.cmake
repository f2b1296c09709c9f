voxarum_bench(bench_tags SOURCES QV_Files/Tags/TagsBench.cpp LIBS voxarum_files)
