voxarum_bench(bench_editor_paint SOURCES QV_View/Linux/EditorPaintBench.cpp LIBS pindra3_editor_harness)
# Starts a private Xvfb with the tests' launcher (a header of the test kit, hence GoogleTest's headers).
find_package(GTest REQUIRED)
voxarum_bench(bench_editor_event_latency SOURCES QV_View/Linux/EditorEventLatencyBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/XvfbDisplay.cpp LIBS pindra3_editor_harness GTest::gtest)
target_include_directories(bench_editor_event_latency PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_editor_idle SOURCES QV_View/Linux/EditorIdleBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/XvfbDisplay.cpp
  LIBS pindra3_editor_harness qv_vst2 vst2_offline_host GTest::gtest PkgConfig::X11)
target_include_directories(bench_editor_idle PRIVATE ${PROJECT_SOURCE_DIR}/tests)
