voxarum_bench(bench_dialogs SOURCES QV_View/Dialogs/DialogBench.cpp LIBS voxarum_view)
