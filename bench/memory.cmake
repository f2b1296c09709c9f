voxarum_bench(bench_memory SOURCES MemoryRecordBench.cpp)
