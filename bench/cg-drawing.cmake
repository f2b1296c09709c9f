voxarum_bench(bench_cg_drawing SOURCES CGDrawingBench.cpp LIBS voxarum_view)
