voxarum_bench(bench_datagraph SOURCES QV_View/DataGraph/DataGraphBench.cpp LIBS voxarum_view)
# Over the test suite's record engine and software drawing context.
target_include_directories(bench_datagraph PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_datagraph_render SOURCES QV_View/DataGraph/DataGraphRenderBench.cpp LIBS voxarum_view)
# Over the test suite's record engine, pixel editor and software drawing context.
target_include_directories(bench_datagraph_render PRIVATE ${PROJECT_SOURCE_DIR}/tests)
