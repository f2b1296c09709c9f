# The controllers' drag step runs through the test suite's headless editor and curve engine double.
voxarum_bench(bench_spline_controllers SOURCES QV_View/SplineEditor/Controllers/SplineControllerBench.cpp
  LIBS voxarum_view)
target_include_directories(bench_spline_controllers PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The morph controller's redraw of two 64-point curves, by morph type.
voxarum_bench(bench_morph_controller SOURCES QV_View/SplineEditor/Controllers/MorphControllerBench.cpp
  LIBS voxarum_view)
