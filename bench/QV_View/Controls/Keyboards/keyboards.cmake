voxarum_bench(bench_keyboard_controls SOURCES QV_View/Controls/Keyboards/KeyboardsBench.cpp LIBS voxarum_view)
# Over the test suite's headless view manager and null view interface.
target_include_directories(bench_keyboard_controls PRIVATE ${PROJECT_SOURCE_DIR}/tests)
