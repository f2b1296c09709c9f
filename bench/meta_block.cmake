voxarum_bench(bench_meta_block SOURCES MetaBlockBench.cpp LIBS voxarum_files)
