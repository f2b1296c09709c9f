voxarum_bench(bench_archives SOURCES ArchivesBench.cpp LIBS voxarum_files)
