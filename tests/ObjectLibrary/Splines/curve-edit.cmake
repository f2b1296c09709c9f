voxarum_test(test_curve_edit
  SOURCES
    ObjectLibrary/SplineEditing/UnoSplineCurveFitterTest.cpp
    ObjectLibrary/Splines/UnoSplineGuideTest.cpp
    ObjectLibrary/Splines/UnoSplineLoopTest.cpp
    ObjectLibrary/Splines/UnoSplineSelectionTest.cpp
    ObjectLibrary/SplineEditing/UnoSplineSmoothingTest.cpp
    VoxarumFrame/Geometry/QV_GeometryTest.cpp
  LIBS talvin_engine)

voxarum_test(test_curve_text_paste
  SOURCES
    ObjectLibrary/Splines/CurveTextTest.cpp
    ObjectLibrary/Splines/CurvePasteTest.cpp
  LIBS talvin_engine)

voxarum_test(test_curve_reduction
  SOURCES
    ObjectLibrary/SplineEditing/CurveReductionTest.cpp
    ObjectLibrary/SplineEditing/HandleSearchTest.cpp
    ObjectLibrary/SplineEditing/SamplePolylineTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
