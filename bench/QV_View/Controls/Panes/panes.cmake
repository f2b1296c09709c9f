voxarum_bench(bench_panes SOURCES QV_View/Controls/Panes/PaneBench.cpp LIBS voxarum_view)
