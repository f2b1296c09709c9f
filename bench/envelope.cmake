voxarum_bench(bench_envelope SOURCES EnvelopeBench.cpp LIBS talvin_engine)
