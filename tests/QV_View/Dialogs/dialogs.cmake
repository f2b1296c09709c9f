voxarum_test(test_dialogs SOURCES
  QV_View/Dialogs/DialogParseTest.cpp
  QV_View/Dialogs/DialogLayoutTest.cpp
  QV_View/Dialogs/DialogShowTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/Dialogs/DialogShowTest.cpp
  PROPERTIES COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/skin\"")
