voxarum_test(test_curve_selector SOURCES
  QV_View/SplineEditor/Selector/SelectorStripTest.cpp
  QV_View/SplineEditor/Selector/SelectorEditingTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_curve_selector_golden SOURCES
  QV_View/SplineEditor/Selector/SelectorGoldenTest.cpp
  LIBS voxarum_view voxarum_golden_images AREA SplineEditor
)
