voxarum_bench(bench_preset_folders SOURCES PresetFolderBench.cpp LIBS voxarum_files)
voxarum_bench(bench_preset_list_rebuild SOURCES PresetListRebuildBench.cpp LIBS voxarum_files)
# The view manager doubles derive from the editor's view manager.
voxarum_bench(bench_preset_loading SOURCES PresetLoadingBench.cpp LIBS voxarum_view)
voxarum_bench(bench_preset_converting SOURCES PresetConvertingBench.cpp LIBS voxarum_view)
voxarum_bench(bench_preset_file_events SOURCES PresetFileEventsBench.cpp LIBS voxarum_view)
target_include_directories(bench_preset_file_events PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_discover SOURCES DiscoverBench.cpp LIBS voxarum_view)
target_include_directories(bench_discover PRIVATE ${PROJECT_SOURCE_DIR}/tests)
