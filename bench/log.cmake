voxarum_bench(bench_format SOURCES format_bench.cpp)
