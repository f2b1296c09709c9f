voxarum_bench(bench_selectors SOURCES QV_View/PresetBrowser/Tools/SelectorsBench.cpp LIBS voxarum_view)
# Over the test suite's software drawing context.
target_include_directories(bench_selectors PRIVATE ${PROJECT_SOURCE_DIR}/tests)
