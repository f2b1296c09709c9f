voxarum_bench(bench_aax SOURCES Projects/Talvin3/Product/AAXProcessBench.cpp LIBS voxarum_aax)
