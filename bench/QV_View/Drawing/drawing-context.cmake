voxarum_bench(bench_drawing_context SOURCES QV_View/Drawing/ContextBench.cpp LIBS voxarum_view)
