voxarum_test(test_curve_render
  SOURCES
    Projects/Talvin3/Oscillator/Y3OCurveRenderTest.cpp
  LIBS talvin_engine)
