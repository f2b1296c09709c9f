voxarum_bench(bench_view_controls SOURCES ViewControlBench.cpp LIBS voxarum_view)
voxarum_bench(bench_view_interface SOURCES ViewInterfaceBench.cpp LIBS voxarum_view)
voxarum_bench(bench_view_control_tree SOURCES ViewControlTreeBench.cpp LIBS voxarum_view)
voxarum_bench(bench_control_menus SOURCES ControlMenusBench.cpp LIBS voxarum_view)
# Over the test suite's headless view manager and null view interface.
target_include_directories(bench_control_menus PRIVATE ${PROJECT_SOURCE_DIR}/tests)
