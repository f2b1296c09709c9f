# Over the test suite's headless editor, engine double and software drawing context.
voxarum_bench(bench_step_editor SOURCES QV_View/Controls/StepEditor/StepEditorBench.cpp LIBS voxarum_view)
target_include_directories(bench_step_editor PRIVATE ${PROJECT_SOURCE_DIR}/tests)
