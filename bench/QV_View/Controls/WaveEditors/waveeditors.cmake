voxarum_bench(bench_orderedspline SOURCES QV_View/Controls/WaveEditors/OrderedSplineBench.cpp LIBS voxarum_view)
voxarum_bench(bench_modgraph SOURCES QV_View/Controls/WaveEditors/ModGraphBench.cpp LIBS voxarum_view)
