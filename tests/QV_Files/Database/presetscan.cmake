voxarum_test(test_preset_scan SOURCES
  QV_Files/Database/PresetScanTest.cpp
  QV_Files/Database/PresetFolderCacheTest.cpp
  LIBS voxarum_files
  CONCURRENCY
)
