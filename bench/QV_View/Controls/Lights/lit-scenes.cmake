voxarum_bench(bench_lit_scenes SOURCES QV_View/Controls/Lights/LitSceneBench.cpp LIBS voxarum_view)
