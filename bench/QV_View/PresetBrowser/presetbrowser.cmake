voxarum_bench(bench_presetbrowser SOURCES QV_View/PresetBrowser/PresetBrowserBench.cpp QV_View/PresetBrowser/TagViewsBench.cpp
  LIBS voxarum_view)
# Over the test suite's software drawing context.
target_include_directories(bench_presetbrowser PRIVATE ${PROJECT_SOURCE_DIR}/tests)
