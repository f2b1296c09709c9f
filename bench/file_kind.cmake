voxarum_bench(bench_file_kind SOURCES FileKindBench.cpp LIBS voxarum_files)
