voxarum_bench(bench_svg SOURCES QV_View/SVG/SvgBench.cpp LIBS voxarum_view)
