voxarum_bench(bench_compositing SOURCES QV_View/Graphics/Filters/CompositingBench.cpp LIBS voxarum_view)
