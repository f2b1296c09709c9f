# Over the test suite's headless editor and software drawing context.
voxarum_bench(bench_grid SOURCES QV_View/Controls/ModuleGrid/GridBench.cpp LIBS voxarum_view)
target_include_directories(bench_grid PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_grid_edit SOURCES QV_View/Controls/ModuleGrid/GridEditBench.cpp LIBS voxarum_view)
target_include_directories(bench_grid_edit PRIVATE ${PROJECT_SOURCE_DIR}/tests)
