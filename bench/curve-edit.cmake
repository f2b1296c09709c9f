voxarum_bench(bench_curve_edit SOURCES CurveEditBench.cpp LIBS talvin_engine)
