# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_dials SOURCES QV_View/Controls/Dials/DialsBench.cpp LIBS voxarum_view)
target_include_directories(bench_dials PRIVATE ${PROJECT_SOURCE_DIR}/tests)
