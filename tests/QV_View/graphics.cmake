voxarum_test(test_colours SOURCES
  QV_View/ColourTest.cpp
  QV_View/ShapeHexaRectTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_path_geometry SOURCES
  QV_View/PathGeometryTest.cpp
  QV_View/PathClipTest.cpp
  LIBS talvin_engine
)
voxarum_test(test_drawing_context SOURCES
  QV_View/ContextTest.cpp
  QV_View/RasteriserTest.cpp
  QV_View/StrokeOutlinerTest.cpp
  LIBS voxarum_view
)
