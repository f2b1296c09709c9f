# The editor's control part runs over the test suite's headless editor and curve engine double.
voxarum_bench(bench_spline_core SOURCES QV_View/SplineEditor/SplineCoreBench.cpp
  QV_View/SplineEditor/SplineControlBench.cpp LIBS voxarum_view)
target_include_directories(bench_spline_core PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_spline_tools SOURCES QV_View/SplineEditor/SplineToolsBench.cpp LIBS voxarum_view)
# The editor drawn by its own curve edit controller.
voxarum_bench(bench_spline_draw SOURCES QV_View/SplineEditor/SplineDrawBench.cpp LIBS voxarum_view)
target_include_directories(bench_spline_draw PRIVATE ${PROJECT_SOURCE_DIR}/tests)
