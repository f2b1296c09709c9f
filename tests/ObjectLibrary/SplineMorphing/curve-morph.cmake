voxarum_test(test_curve_morph
  SOURCES
    ObjectLibrary/SplineMorphing/QV_UnorderedSplineMorphingTest.cpp
    ObjectLibrary/SplineMorphing/QV_UnorderedSplineMorphKindsTest.cpp
    ObjectLibrary/SplineMorphing/CurveAudioThreadTest.cpp
  LIBS talvin_engine)
