voxarum_bench(bench_scrollbar SOURCES QV_View/Controls/Sliders/ScrollbarBench.cpp LIBS voxarum_view)
# Over the test suite's software drawing context.
target_include_directories(bench_scrollbar PRIVATE ${PROJECT_SOURCE_DIR}/tests)
