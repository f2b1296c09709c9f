voxarum_bench(bench_stack_graphics SOURCES QV_View/Graphics/StackBench.cpp LIBS voxarum_view)
