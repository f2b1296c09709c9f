voxarum_test(test_event_script SOURCES tools/EditorHarness/EventScriptTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_editor_harness SOURCES tools/EditorHarness/HarnessTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_editor_golden SOURCES tools/EditorHarness/EditorGoldenTest.cpp
  LIBS pindra3_editor_harness voxarum_golden_images)
# The viewer runs as its own process under the test's Xvfb.
voxarum_test(test_editor_viewer SOURCES tools/EditorViewer/ViewerSmokeTest.cpp LIBS PkgConfig::X11 LABELS x11)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/EditorViewer/ViewerSmokeTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "PINDRA3_EDITOR_VIEWER=\"$<TARGET_FILE:pindra3_editor_viewer>\"")
if(TARGET tools_tests)
  add_dependencies(tools_tests pindra3_editor_viewer)
endif()
