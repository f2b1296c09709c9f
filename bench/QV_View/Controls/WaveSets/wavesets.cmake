# Over the test suite's headless editor (the picking editor, which asserts with gtest), engine double and software
# drawing context.
find_package(GTest REQUIRED)
voxarum_bench(bench_wavesets SOURCES QV_View/Controls/WaveSets/WaveSetsBench.cpp LIBS voxarum_view GTest::gtest)
target_include_directories(bench_wavesets PRIVATE ${PROJECT_SOURCE_DIR}/tests)
