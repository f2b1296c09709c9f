voxarum_bench(bench_pasteboard SOURCES QV_View/Linux/PasteboardBench.cpp LIBS voxarum_view)
