# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_segments SOURCES QV_View/Controls/Envelopes/SegmentsBench.cpp LIBS voxarum_view)
target_include_directories(bench_segments PRIVATE ${PROJECT_SOURCE_DIR}/tests)
