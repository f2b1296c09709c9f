voxarum_bench(bench_objects SOURCES VoxarumFrame/Objects/ObjectsBench.cpp)
