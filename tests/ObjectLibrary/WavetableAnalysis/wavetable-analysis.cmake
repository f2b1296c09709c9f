voxarum_test(test_wavetable_analysis
  SOURCES
    ObjectLibrary/WavetableAnalysis/AnalysisTransformsTest.cpp
    ObjectLibrary/WavetableAnalysis/AudioToWavetableTest.cpp
    ObjectLibrary/WavetableAnalysis/PitchDetectionTest.cpp
  LIBS talvin_engine)
voxarum_test(test_frame_selection
  SOURCES
    ObjectLibrary/WavetableAnalysis/FrameExtractionTest.cpp
    ObjectLibrary/WavetableAnalysis/FrameSelectionTest.cpp
    ObjectLibrary/WavetableAnalysis/SpectralWeightingTest.cpp
  LIBS talvin_engine)
voxarum_test(test_kept_transform_plans
  SOURCES
    ObjectLibrary/WavetableAnalysis/KeptPlansTest.cpp
  LIBS talvin_engine
  CONCURRENCY)
