voxarum_test(test_spline_curve_edit_controller SOURCES
  QV_View/SplineEditor/Controllers/CurveEditControllerTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
