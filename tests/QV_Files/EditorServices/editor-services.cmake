voxarum_test(test_open_panel SOURCES
  QV_Files/EditorServices/OpenPanelTest.cpp
  LIBS voxarum_files
)
