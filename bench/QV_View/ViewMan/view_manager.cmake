voxarum_bench(bench_view_manager SOURCES QV_View/ViewMan/ViewManBench.cpp LIBS voxarum_view)
voxarum_bench(bench_input_dispatch SOURCES QV_View/ViewMan/InputDispatchBench.cpp LIBS voxarum_view)
voxarum_bench(bench_editor_tick SOURCES QV_View/Drawing/EditorTickBench.cpp LIBS voxarum_view)
