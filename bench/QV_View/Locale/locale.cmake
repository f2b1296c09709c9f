voxarum_bench(bench_locale SOURCES QV_View/Locale/LocaleBench.cpp LIBS voxarum_view)
