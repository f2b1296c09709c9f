voxarum_bench(bench_curveops SOURCES QV_View/SplineEditor/CurveOps/CurveOpsBench.cpp LIBS voxarum_view)
