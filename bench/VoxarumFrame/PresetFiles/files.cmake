voxarum_bench(bench_files SOURCES VoxarumFrame/PresetFiles/FilesBench.cpp)
