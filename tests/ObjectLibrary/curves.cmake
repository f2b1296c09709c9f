voxarum_test(test_curves
  SOURCES
    ObjectLibrary/UnoSplineArrayTest.cpp
    ObjectLibrary/UnoSplineBadCountTest.cpp
    ObjectLibrary/UnoSplineCleanUpTest.cpp
    ObjectLibrary/UnoSplineEvaluationTest.cpp
    ObjectLibrary/UnoSplineMoveTest.cpp
    ObjectLibrary/UnoSplinePointsTest.cpp
    ObjectLibrary/UnoSplineSegmentsTest.cpp
    ObjectLibrary/UnoSplineTransformsTest.cpp
    QV_View/QV_RectTest.cpp
  LIBS talvin_engine)
