voxarum_bench(bench_events SOURCES EventsBench.cpp)
