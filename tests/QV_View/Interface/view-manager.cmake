voxarum_test(test_view_manager SOURCES
  QV_View/ViewMan/ViewManTest.cpp
  QV_View/ViewMan/ViewManResourcesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_deferred_exec SOURCES
  QV_View/ViewMan/DeferredExecTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_exec_ring SOURCES
  QV_View/Input/ExecRingTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_gui_script SOURCES
  QV_View/ViewMan/ScriptReaderTest.cpp
  QV_View/ViewMan/ScriptWriterTest.cpp
  QV_View/ViewMan/ScriptFilesTest.cpp
  QV_View/Controls/Base/StandardSetupTest.cpp
  QV_View/Interface/TestSkinTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/Interface/TestSkinTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/skin\"")
voxarum_test(test_editor_startup SOURCES
  QV_View/Interface/EditorStartupTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/Interface/EditorStartupTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/skin\"")
voxarum_test(test_editor_tick SOURCES
  QV_View/Interface/EditorTickTest.cpp
  QV_View/ViewMan/EditorPreferencesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_image_loader SOURCES
  QV_View/Interface/ImageLoaderTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_image_folder_scan SOURCES
  QV_View/ViewMan/ImageFolderScanTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_cursors SOURCES
  QV_View/Input/CursorTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/ViewMan/ScriptWriterTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "VOXARUM_FUZZ_FOUND=\"${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz-found\"")
voxarum_test(test_mod_matrix_list SOURCES
  QV_View/Interface/ModMatrixListTest.cpp
  LIBS voxarum_view
)
