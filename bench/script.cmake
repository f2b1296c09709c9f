voxarum_bench(bench_script SOURCES script_bench.cpp)
