voxarum_bench(bench_text_controls SOURCES QV_View/Controls/Text/TextControlsBench.cpp LIBS voxarum_view)
# Over the test suite's headless view manager and null view interface.
target_include_directories(bench_text_controls PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_info_display SOURCES QV_View/Controls/Text/InfoDisplayBench.cpp LIBS voxarum_view)
target_include_directories(bench_info_display PRIVATE ${PROJECT_SOURCE_DIR}/tests)
