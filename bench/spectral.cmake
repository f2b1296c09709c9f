voxarum_bench(bench_spectral SOURCES SpectralBench.cpp)
