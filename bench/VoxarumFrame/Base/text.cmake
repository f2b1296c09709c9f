voxarum_bench(bench_text SOURCES VoxarumFrame/Base/TextBench.cpp)
