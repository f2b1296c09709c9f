voxarum_test(test_osc_effects
  SOURCES
    Projects/Talvin3/Y3OscFXFrameworkTest.cpp
  LIBS talvin_engine)
