voxarum_bench(bench_layout SOURCES LayoutBench.cpp LIBS voxarum_view)
