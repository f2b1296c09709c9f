# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_pads SOURCES QV_View/Controls/XYPads/PadsBench.cpp LIBS voxarum_view)
target_include_directories(bench_pads PRIVATE ${PROJECT_SOURCE_DIR}/tests)
