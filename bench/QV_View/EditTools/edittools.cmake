voxarum_bench(bench_edit_menus SOURCES QV_View/EditTools/EditMenusBench.cpp LIBS voxarum_view)
# Over the test suite's headless editor and software drawing context.
target_include_directories(bench_edit_menus PRIVATE ${PROJECT_SOURCE_DIR}/tests)
