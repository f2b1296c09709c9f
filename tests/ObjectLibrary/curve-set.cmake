voxarum_test(test_curve_set
  SOURCES
    ObjectLibrary/QV_UnorderedSplineCurveSetTest.cpp
    ObjectLibrary/QV_UnorderedSplineCurveMorphTest.cpp
  LIBS talvin_engine)
voxarum_test(test_curve_handover
  SOURCES
    VoxarumFrame/QV_LockFreeTest.cpp
    ObjectLibrary/CurveSetHandOverTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
