voxarum_test(test_eq_views SOURCES
  QV_View/Controls/EQ/EQBandShapesTest.cpp
  QV_View/Controls/EQ/NaturalCubicSplineTest.cpp
  QV_View/Controls/EQ/EQBandViewTest.cpp
  LIBS voxarum_view
)
