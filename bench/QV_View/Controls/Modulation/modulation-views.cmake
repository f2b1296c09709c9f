# Over the test suite's modulation editor fixture.
voxarum_bench(bench_modulation_views SOURCES QV_View/Controls/Modulation/ModulationBench.cpp LIBS voxarum_view)
target_include_directories(bench_modulation_views PRIVATE ${PROJECT_SOURCE_DIR}/tests)
