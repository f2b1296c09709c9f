voxarum_test(test_drawing_layer SOURCES
  Platform/CoreGraphics/DrawingLayerTest.cpp
  support/PngFiles.cpp
  LIBS ZLIB::ZLIB
)
