voxarum_test(test_view_manager SOURCES
  QV_View/ViewManTest.cpp
  QV_View/ViewManResourcesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_deferred_exec SOURCES
  QV_View/DeferredExecTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_exec_ring SOURCES
  QV_View/ExecRingTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_gui_script SOURCES
  QV_View/ScriptReaderTest.cpp
  QV_View/ScriptWriterTest.cpp
  QV_View/ScriptFilesTest.cpp
  QV_View/StandardSetupTest.cpp
  QV_View/TestSkinTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/TestSkinTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_LIST_DIR}/../skin\"")
voxarum_test(test_editor_startup SOURCES
  QV_View/EditorStartupTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/EditorStartupTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_LIST_DIR}/../skin\"")
voxarum_test(test_editor_tick SOURCES
  QV_View/EditorTickTest.cpp
  QV_View/EditorPreferencesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_image_loader SOURCES
  QV_View/ImageLoaderTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_image_folder_scan SOURCES
  QV_View/ImageFolderScanTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_cursors SOURCES
  QV_View/CursorTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/ScriptWriterTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_FUZZ_FOUND=\"${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz-found\"")
