voxarum_test(test_preset_folders SOURCES
  QV_Files/Folders/PresetFolderTreeTest.cpp
  QV_Files/Folders/PresetFolderDragOutTest.cpp
  QV_Files/PresetList/ModulePresetListTest.cpp
  QV_Files/Folders/PresetFileFoldersTest.cpp
  QV_Files/PresetList/PresetListSelectionTest.cpp
  QV_Files/Tags/PresetListMetaDataTest.cpp
  QV_Files/PresetList/PresetRenameTest.cpp
  QV_Files/PresetList/PresetDeleteDuplicateTest.cpp
  QV_Files/Database/PresetFileEventsTest.cpp
  QV_Files/PresetList/ModulePresetClipboardTest.cpp
  QV_Files/PresetList/PresetListUpkeepTest.cpp
  QV_Files/Folders/PresetWorldTest.cpp
  QV_Files/PresetList/PresetManagerTest.cpp
  QV_Files/PresetList/PresetListRefreshTest.cpp
  QV_Files/EditorServices/CompareNamesLocalizedTest.cpp
  # the view manager doubles derive from the editor's view manager
  LIBS voxarum_view
)
voxarum_test(test_preset_meta_folders SOURCES
  QV_Files/ComputedFolders/PresetMetaDataFoldersTest.cpp
  QV_Files/ComputedFolders/PresetTagFoldersTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_loading SOURCES
  QV_Files/PresetList/PresetLoadersTest.cpp
  QV_Files/PresetList/HostPresetLoadersTest.cpp
  QV_Files/Folders/PresetLoadingRoadTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_loading_threads SOURCES QV_Files/PresetList/PresetLoadingThreadsTest.cpp LIBS voxarum_view
  CONCURRENCY)
voxarum_test(test_preset_saving SOURCES QV_Files/Folders/PresetSavingTest.cpp LIBS voxarum_view)
voxarum_test(test_file_writer_steps SOURCES QV_Files/PresetList/FileWriterStepsTest.cpp LIBS voxarum_view)
voxarum_test(test_preset_write_race SOURCES QV_Files/PresetList/PresetWriteRaceTest.cpp LIBS voxarum_view)
# Copies and moves of presets between two file systems, the second a tmpfs the test mounts (as root).
voxarum_test(test_preset_copies_across_file_systems SOURCES QV_Files/PresetList/PresetCopiesAcrossFileSystemsTest.cpp
  LIBS voxarum_view)
