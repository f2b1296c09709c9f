voxarum_bench(bench_view_manager SOURCES ViewManBench.cpp LIBS voxarum_view)
voxarum_bench(bench_editor_tick SOURCES EditorTickBench.cpp LIBS voxarum_view)
