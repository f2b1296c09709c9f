# Over the test suite's engine double, picking editor (which asserts with gtest) and software drawing context.
find_package(GTest REQUIRED)
voxarum_bench(bench_multidatagraph SOURCES QV_View/DataGraph/MultiDataGraphBench.cpp LIBS voxarum_view GTest::gtest)
target_include_directories(bench_multidatagraph PRIVATE ${PROJECT_SOURCE_DIR}/tests)
