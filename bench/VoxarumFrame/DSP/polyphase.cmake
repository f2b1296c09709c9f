voxarum_bench(bench_polyphase SOURCES VoxarumFrame/DSP/PolyphaseBench.cpp)
