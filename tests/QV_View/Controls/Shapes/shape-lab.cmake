voxarum_test(test_shape_lab SOURCES
  QV_View/Controls/Shapes/ShapeLabTest.cpp
  LIBS voxarum_golden_images
)
