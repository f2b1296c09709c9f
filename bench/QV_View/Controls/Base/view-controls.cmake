voxarum_bench(bench_view_controls SOURCES QV_View/Controls/Base/ViewControlBench.cpp LIBS voxarum_view)
voxarum_bench(bench_view_interface SOURCES QV_View/Controls/Base/ViewInterfaceBench.cpp LIBS voxarum_view)
voxarum_bench(bench_view_control_tree SOURCES QV_View/Controls/Base/ViewControlTreeBench.cpp LIBS voxarum_view)
voxarum_bench(bench_control_menus SOURCES QV_View/Drawing/ControlMenusBench.cpp LIBS voxarum_view)
# Over the test suite's headless view manager and null view interface.
target_include_directories(bench_control_menus PRIVATE ${PROJECT_SOURCE_DIR}/tests)
