voxarum_bench(bench_spectral SOURCES VoxarumFrame/DSP/SpectralBench.cpp)
