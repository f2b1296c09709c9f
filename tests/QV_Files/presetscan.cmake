voxarum_test(test_preset_scan SOURCES
  QV_Files/PresetScanTest.cpp
  QV_Files/PresetFolderCacheTest.cpp
  QV_Files/StaleFilesTest.cpp
  LIBS voxarum_files
  CONCURRENCY
)
