voxarum_bench(bench_script SOURCES VoxarumFrame/Scripts/script_bench.cpp)
