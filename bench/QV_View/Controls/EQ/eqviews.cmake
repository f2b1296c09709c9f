voxarum_bench(bench_eq_views SOURCES QV_View/Controls/EQ/EQViewsBench.cpp LIBS voxarum_view)
