voxarum_bench(bench_wavloader SOURCES WavLoaderBench.cpp LIBS talvin_engine)
