voxarum_bench(bench_preset_scan SOURCES QV_Files/Database/PresetScanBench.cpp LIBS voxarum_files)
