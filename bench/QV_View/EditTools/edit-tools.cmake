voxarum_bench(bench_edit_tools SOURCES QV_View/EditTools/EditToolsBench.cpp LIBS voxarum_view)
