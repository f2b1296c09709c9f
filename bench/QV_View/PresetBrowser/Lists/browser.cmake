voxarum_bench(bench_presetviews SOURCES QV_View/PresetBrowser/Lists/PresetViewsBench.cpp LIBS voxarum_view)
# Over the test suite's preset list rig and software drawing context.
target_include_directories(bench_presetviews PRIVATE ${PROJECT_SOURCE_DIR}/tests)
