voxarum_bench(bench_format SOURCES VoxarumFrame/Base/format_bench.cpp)
