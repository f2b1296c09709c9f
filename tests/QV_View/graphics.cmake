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
voxarum_test(test_graphic_pixels SOURCES
  QV_View/GraphicPixelsTest.cpp
  LIBS voxarum_view
)
