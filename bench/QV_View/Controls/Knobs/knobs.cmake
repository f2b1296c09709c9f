# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_knobs SOURCES QV_View/Controls/Knobs/KnobsBench.cpp LIBS voxarum_view)
target_include_directories(bench_knobs PRIVATE ${PROJECT_SOURCE_DIR}/tests)
