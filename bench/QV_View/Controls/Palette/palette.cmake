# Over the test suite's headless editor and software drawing context.
voxarum_bench(bench_palette SOURCES QV_View/Controls/Palette/PaletteBench.cpp LIBS voxarum_view)
target_include_directories(bench_palette PRIVATE ${PROJECT_SOURCE_DIR}/tests)
