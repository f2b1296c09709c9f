voxarum_bench(bench_presets SOURCES PresetsBench.cpp)
