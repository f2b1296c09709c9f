voxarum_test(test_spline_editor_control SOURCES
  QV_View/SplineEditor/SplineEditorControlTest.cpp
  QV_View/SplineEditor/SplineEditorPaletteTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_spline_editor_golden SOURCES
  QV_View/SplineEditor/SplineEditorGoldenTest.cpp
  LIBS voxarum_golden_images
)
