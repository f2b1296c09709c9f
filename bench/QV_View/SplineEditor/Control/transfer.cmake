# The spline editor's transfers: the wavetable export, a single-cycle import and the multi-frame analysis.
voxarum_bench(bench_spline_transfer SOURCES QV_View/SplineEditor/Control/SplineTransferBench.cpp LIBS voxarum_view)
target_include_directories(bench_spline_transfer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
