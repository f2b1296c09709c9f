voxarum_bench(bench_objects SOURCES ObjectsBench.cpp)
