voxarum_test(test_wavetable_analysis
  SOURCES
    ObjectLibrary/WavetableAnalysis/AnalysisTransformsTest.cpp
    ObjectLibrary/WavetableAnalysis/AudioToWavetableTest.cpp
    ObjectLibrary/WavetableAnalysis/PitchDetectionTest.cpp
  LIBS talvin_engine)
