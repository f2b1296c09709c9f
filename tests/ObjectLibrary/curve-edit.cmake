voxarum_test(test_curve_edit
  SOURCES
    ObjectLibrary/UnoSplineCurveFitterTest.cpp
    ObjectLibrary/UnoSplineGuideTest.cpp
    ObjectLibrary/UnoSplineLoopTest.cpp
    ObjectLibrary/UnoSplineSelectionTest.cpp
    ObjectLibrary/UnoSplineSmoothingTest.cpp
    QV_View/QV_GeometryTest.cpp
  LIBS talvin_engine)

voxarum_test(test_curve_text_paste
  SOURCES
    ObjectLibrary/CurveTextTest.cpp
    ObjectLibrary/CurvePasteTest.cpp
  LIBS talvin_engine)

voxarum_test(test_curve_reduction
  SOURCES
    ObjectLibrary/CurveReductionTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
