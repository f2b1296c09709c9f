# Over the test suite's headless editor with real pixel contexts.
voxarum_bench(bench_midi_learn_pane SOURCES QV_View/Controls/Learn/MidiLearnPaneBench.cpp LIBS voxarum_view)
target_include_directories(bench_midi_learn_pane PRIVATE ${PROJECT_SOURCE_DIR}/tests)
