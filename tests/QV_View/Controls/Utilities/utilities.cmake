voxarum_test(test_editor_utilities SOURCES
  QV_View/Controls/Utilities/KeyFocusVisualizerTest.cpp
  QV_View/Controls/Utilities/FilePadTest.cpp
  LIBS voxarum_view
)
