voxarum_bench(bench_view_manager SOURCES ViewManBench.cpp LIBS voxarum_view)
