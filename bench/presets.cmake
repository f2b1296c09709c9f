voxarum_bench(bench_presets SOURCES PresetsBench.cpp)
target_include_directories(bench_presets PRIVATE ${PROJECT_SOURCE_DIR}/tests)
