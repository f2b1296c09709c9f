voxarum_test(test_spline_transform_tools SOURCES
  QV_View/SplineEditor/Tools/SplineTransformToolsTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_expo_split_tools SOURCES
  QV_View/SplineEditor/Tools/SplineExpoSplitToolsTest.cpp
  LIBS voxarum_view voxarum_golden_images AREA SplineEditor
)
voxarum_test(test_spline_transform_no_allocation SOURCES
  QV_View/SplineEditor/Tools/SplineTransformNoAllocationTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
