# The curve selector strip over the test suite's headless editor and curve engine double.
voxarum_bench(bench_curveselector SOURCES QV_View/SplineEditor/Selector/CurveSelectorBench.cpp LIBS voxarum_view)
target_include_directories(bench_curveselector PRIVATE ${PROJECT_SOURCE_DIR}/tests)
