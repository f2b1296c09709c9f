voxarum_bench(bench_shapes SOURCES QV_View/Controls/Shapes/ShapeBench.cpp LIBS voxarum_view)
