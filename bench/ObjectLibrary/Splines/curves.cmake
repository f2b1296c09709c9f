voxarum_bench(bench_curves SOURCES ObjectLibrary/Splines/CurvesBench.cpp LIBS talvin_engine)
