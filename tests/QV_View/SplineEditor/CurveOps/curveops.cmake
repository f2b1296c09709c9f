voxarum_test(test_spline_curve_ops SOURCES
  QV_View/SplineEditor/CurveOps/CurveOpsKeysTest.cpp
  QV_View/SplineEditor/CurveOps/CurveOpsTableTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_guide_ops SOURCES
  QV_View/SplineEditor/CurveOps/GuideOpsTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
voxarum_test(test_spline_sinomatic SOURCES
  QV_View/SplineEditor/CurveOps/SinOMaticTest.cpp
  LIBS voxarum_view AREA SplineEditor
)
