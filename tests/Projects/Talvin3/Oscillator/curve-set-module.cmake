voxarum_test(test_curve_set_module
  SOURCES
    Projects/Talvin3/Oscillator/Talvin3_OscGeometryTest.cpp
  LIBS talvin_engine)
