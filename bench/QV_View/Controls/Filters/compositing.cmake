voxarum_bench(bench_compositing SOURCES QV_View/Controls/Filters/CompositingBench.cpp LIBS voxarum_view)
