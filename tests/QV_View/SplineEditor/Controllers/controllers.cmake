voxarum_test(test_spline_base_controller SOURCES
  QV_View/SplineEditor/Controllers/BaseControllerTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_base_controller_no_allocation SOURCES
  QV_View/SplineEditor/Controllers/BaseControllerNoAllocationTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_shapes_controller SOURCES
  QV_View/SplineEditor/Controllers/ShapesControllerTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_morph_controller SOURCES
  QV_View/SplineEditor/Controllers/MorphControllerTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_shapes_morph_golden SOURCES
  QV_View/SplineEditor/Controllers/ShapesMorphGoldenTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_shapes_morph_editor SOURCES
  QV_View/SplineEditor/Controllers/ShapesMorphEditorTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
