# Over the test suite's control host double, engine double and software drawing context.
voxarum_bench(bench_pads SOURCES QV_View/Controls/XYPads/PadsBench.cpp
              ${PROJECT_SOURCE_DIR}/tests/QV_View/Controls/Host/FakeControlHost.cpp LIBS voxarum_view)
target_include_directories(bench_pads PRIVATE ${PROJECT_SOURCE_DIR}/tests)
