voxarum_bench(bench_edit_tools SOURCES QV_View/EditTools/EditToolsBench.cpp LIBS voxarum_view)
# Over the test suite's headless editor and software drawing context.
target_include_directories(bench_edit_tools PRIVATE ${PROJECT_SOURCE_DIR}/tests)
