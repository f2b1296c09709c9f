voxarum_test(test_preset_scan SOURCES
  QV_Files/Database/PresetScanTest.cpp
  QV_Files/Database/PresetFolderCacheTest.cpp
  QV_Files/Database/StaleFilesTest.cpp
  LIBS voxarum_files
  CONCURRENCY
)
