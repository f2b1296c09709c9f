voxarum_bench(bench_events SOURCES VoxarumFrame/Circuits/EventsBench.cpp)
