voxarum_bench(bench_aax SOURCES AAXProcessBench.cpp LIBS voxarum_aax)
