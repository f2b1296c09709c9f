voxarum_bench(bench_presets SOURCES VoxarumFrame/Parameters/PresetsBench.cpp)
target_include_directories(bench_presets PRIVATE ${PROJECT_SOURCE_DIR}/tests)
