# On the fake control host, in the program that links no view manager.
voxarum_test(test_eq_views SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/EQ/EQBandShapesTest.cpp
  QV_View/Controls/EQ/NaturalCubicSplineTest.cpp
  QV_View/Controls/EQ/EQBandViewTest.cpp
  QV_View/Controls/EQ/SplineEQTest.cpp
  QV_View/Controls/EQ/GenericEQModelTest.cpp
  QV_View/Controls/EQ/GenericEQCurvesTest.cpp
  QV_View/Controls/EQ/GenericEQInteractionTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
voxarum_test(test_eq_golden SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/EQ/EQGoldenTest.cpp
  LIBS voxarum_golden_images
  AREA ControlHost
)
