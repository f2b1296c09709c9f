voxarum_test(test_spline_curve_layer SOURCES
  QV_View/SplineEditor/Drawing/CurveLayerTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
