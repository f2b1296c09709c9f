# Over the test suite's headless editor with cables and the software drawing context.
voxarum_bench(bench_cables SOURCES QV_View/Controls/Cables/CablesBench.cpp LIBS voxarum_view)
target_include_directories(bench_cables PRIVATE ${PROJECT_SOURCE_DIR}/tests)
