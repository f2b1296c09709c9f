voxarum_test(test_osc_effects
  SOURCES
    Projects/Talvin3/Y3OscFXFrameworkTest.cpp
    Projects/Talvin3/Y3OscFXSpectralFiltersTest.cpp
    Projects/Talvin3/Y3OWaveGeneratorTest.cpp
  LIBS talvin_engine)
