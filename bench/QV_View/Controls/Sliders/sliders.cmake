voxarum_bench(bench_scrollbar SOURCES QV_View/Controls/Sliders/ScrollbarBench.cpp LIBS voxarum_view)
# Over the test suite's software drawing context.
target_include_directories(bench_scrollbar PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_slider_meter SOURCES QV_View/Controls/Sliders/SliderMeterBench.cpp LIBS voxarum_view)
target_include_directories(bench_slider_meter PRIVATE ${PROJECT_SOURCE_DIR}/tests)
