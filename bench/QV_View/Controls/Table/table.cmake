# Over the test suite's Linux editor rig and test table.
voxarum_bench(bench_table_control SOURCES QV_View/Controls/Table/TableBench.cpp LIBS voxarum_view)
target_include_directories(bench_table_control PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_modulation_table SOURCES QV_View/Controls/Table/ModulationTableBench.cpp LIBS voxarum_view)
target_include_directories(bench_modulation_table PRIVATE ${PROJECT_SOURCE_DIR}/tests)
