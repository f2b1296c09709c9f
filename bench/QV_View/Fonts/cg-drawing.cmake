voxarum_bench(bench_cg_drawing SOURCES QV_View/Fonts/CGDrawingBench.cpp LIBS voxarum_view)
