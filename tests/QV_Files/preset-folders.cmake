voxarum_test(test_preset_folders SOURCES
  QV_Files/PresetFolderTreeTest.cpp
  QV_Files/PresetFolderDragOutTest.cpp
  QV_Files/ModulePresetListTest.cpp
  QV_Files/PresetFileFoldersTest.cpp
  QV_Files/PresetListSelectionTest.cpp
  QV_Files/PresetListMetaDataTest.cpp
  QV_View/CompareNamesLocalizedTest.cpp
  LIBS voxarum_files
)
