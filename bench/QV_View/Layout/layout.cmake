voxarum_bench(bench_layout SOURCES QV_View/Layout/LayoutBench.cpp LIBS voxarum_view)
