voxarum_test(test_preset_folders SOURCES
  QV_Files/PresetFolderTreeTest.cpp
  QV_Files/PresetFolderDragOutTest.cpp
  QV_Files/ModulePresetListTest.cpp
  QV_Files/PresetFileFoldersTest.cpp
  QV_Files/PresetListSelectionTest.cpp
  QV_Files/PresetListMetaDataTest.cpp
  QV_Files/PresetRenameTest.cpp
  QV_Files/PresetDeleteDuplicateTest.cpp
  QV_Files/PresetFileEventsTest.cpp
  QV_Files/ModulePresetClipboardTest.cpp
  QV_Files/PresetListUpkeepTest.cpp
  QV_Files/PresetWorldTest.cpp
  QV_Files/PresetManagerTest.cpp
  QV_Files/PresetListRefreshTest.cpp
  QV_View/CompareNamesLocalizedTest.cpp
  # the view manager doubles derive from the editor's view manager
  LIBS voxarum_view
)
voxarum_test(test_preset_meta_folders SOURCES
  QV_Files/PresetMetaDataFoldersTest.cpp
  QV_Files/PresetTagFoldersTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_loading SOURCES
  QV_Files/PresetLoadersTest.cpp
  QV_Files/HostPresetLoadersTest.cpp
  QV_Files/PresetLoadingRoadTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_loading_threads SOURCES QV_Files/PresetLoadingThreadsTest.cpp LIBS voxarum_view CONCURRENCY)
voxarum_test(test_preset_saving SOURCES QV_Files/PresetSavingTest.cpp LIBS voxarum_view)
voxarum_test(test_file_writer_steps SOURCES QV_Files/FileWriterStepsTest.cpp LIBS voxarum_view)
voxarum_test(test_preset_write_race SOURCES QV_Files/PresetWriteRaceTest.cpp LIBS voxarum_view)
