voxarum_test(test_curve_set
  SOURCES
    ObjectLibrary/Splines/QV_UnorderedSplineCurveSetTest.cpp
    ObjectLibrary/SplineMorphing/QV_UnorderedSplineCurveMorphTest.cpp
  LIBS talvin_engine)
voxarum_test(test_curve_handover
  SOURCES
    VoxarumFrame/DSP/QV_LockFreeTest.cpp
    ObjectLibrary/Splines/CurveSetHandOverTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
