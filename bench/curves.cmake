voxarum_bench(bench_curves SOURCES CurvesBench.cpp LIBS talvin_engine)
