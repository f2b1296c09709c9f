voxarum_bench(bench_locale SOURCES LocaleBench.cpp LIBS voxarum_view)
