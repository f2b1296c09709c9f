voxarum_test(test_curves
  SOURCES
    ObjectLibrary/Splines/UnoSplineArrayTest.cpp
    ObjectLibrary/Splines/UnoSplineBadCountTest.cpp
    ObjectLibrary/Splines/UnoSplineCleanUpTest.cpp
    ObjectLibrary/Splines/UnoSplineEvaluationTest.cpp
    ObjectLibrary/SplineEditing/UnoSplineMoveTest.cpp
    ObjectLibrary/Splines/UnoSplinePointsTest.cpp
    ObjectLibrary/Splines/UnoSplineSegmentsTest.cpp
    ObjectLibrary/SplineEditing/UnoSplineTransformsTest.cpp
    VoxarumFrame/Geometry/QV_RectTest.cpp
  LIBS talvin_engine)
