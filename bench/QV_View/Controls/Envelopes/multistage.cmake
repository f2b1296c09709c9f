# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_multistage SOURCES QV_View/Controls/Envelopes/MultiStageBench.cpp LIBS voxarum_view)
target_include_directories(bench_multistage PRIVATE ${PROJECT_SOURCE_DIR}/tests)
