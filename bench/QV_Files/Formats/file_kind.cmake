voxarum_bench(bench_file_kind SOURCES QV_Files/Formats/FileKindBench.cpp LIBS voxarum_files)
