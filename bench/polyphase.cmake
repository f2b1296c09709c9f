voxarum_bench(bench_polyphase SOURCES PolyphaseBench.cpp)
