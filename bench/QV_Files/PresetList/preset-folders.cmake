voxarum_bench(bench_preset_folders SOURCES QV_Files/Folders/PresetFolderBench.cpp LIBS voxarum_files)
voxarum_bench(bench_preset_list_rebuild SOURCES QV_Files/PresetList/PresetListRebuildBench.cpp LIBS voxarum_files)
# The view manager doubles derive from the editor's view manager.
voxarum_bench(bench_preset_loading SOURCES QV_Files/PresetList/PresetLoadingBench.cpp LIBS voxarum_view)
voxarum_bench(bench_preset_converting SOURCES QV_Files/Folders/PresetConvertingBench.cpp LIBS voxarum_view)
voxarum_bench(bench_preset_file_events SOURCES QV_Files/Database/PresetFileEventsBench.cpp LIBS voxarum_view)
target_include_directories(bench_preset_file_events PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_preset_navigation SOURCES QV_Files/PresetList/PresetNavigationBench.cpp LIBS voxarum_files
  voxarum_view)
target_include_directories(bench_preset_navigation PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_preset_meta_folders SOURCES QV_Files/ComputedFolders/PresetMetaDataFoldersBench.cpp LIBS
  voxarum_view)
target_include_directories(bench_preset_meta_folders PRIVATE ${PROJECT_SOURCE_DIR}/tests)
voxarum_bench(bench_discover SOURCES QV_Files/ComputedFolders/DiscoverBench.cpp LIBS voxarum_view)
target_include_directories(bench_discover PRIVATE ${PROJECT_SOURCE_DIR}/tests)
