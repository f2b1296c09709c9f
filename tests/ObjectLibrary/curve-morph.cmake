voxarum_test(test_curve_morph
  SOURCES
    ObjectLibrary/QV_UnorderedSplineMorphingTest.cpp
    ObjectLibrary/QV_UnorderedSplineMorphKindsTest.cpp
    ObjectLibrary/CurveAudioThreadTest.cpp
  LIBS talvin_engine)
