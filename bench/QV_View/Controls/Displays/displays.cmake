# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_displays SOURCES QV_View/Controls/Displays/DisplaysBench.cpp LIBS voxarum_view)
target_include_directories(bench_displays PRIVATE ${PROJECT_SOURCE_DIR}/tests)
