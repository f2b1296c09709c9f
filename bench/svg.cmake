voxarum_bench(bench_svg SOURCES SvgBench.cpp LIBS voxarum_view)
