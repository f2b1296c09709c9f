voxarum_test(test_preset_scan SOURCES
  QV_Files/PresetScanTest.cpp
  QV_Files/PresetFolderCacheTest.cpp
  LIBS voxarum_files
  CONCURRENCY
)
