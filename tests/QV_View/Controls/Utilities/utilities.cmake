voxarum_test(test_editor_utilities SOURCES
  QV_View/Controls/Utilities/KeyFocusVisualizerTest.cpp
  QV_View/Controls/Utilities/FilePadTest.cpp
  QV_View/Controls/Utilities/GraphicControlTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_editor_utilities_golden SOURCES
  QV_View/Controls/Utilities/UtilitiesGoldenTest.cpp
  LIBS voxarum_golden_images
)
