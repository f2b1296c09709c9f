voxarum_bench(bench_containers SOURCES QV_View/Controls/Containers/ContainersBench.cpp LIBS voxarum_view)
