voxarum_bench(bench_meta_block SOURCES QV_Files/Tags/MetaBlockBench.cpp LIBS voxarum_files)
