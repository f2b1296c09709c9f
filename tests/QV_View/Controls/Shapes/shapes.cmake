voxarum_test(test_shapes SOURCES
  QV_View/Controls/Shapes/ShapeScriptTest.cpp
  QV_View/Controls/Shapes/ShapeParametersTest.cpp
  QV_View/Controls/Shapes/CircleShapeTest.cpp
  QV_View/Controls/Shapes/PointerShapesTest.cpp
  QV_View/Controls/Shapes/StarShapeTest.cpp
  QV_View/Controls/Shapes/RectShapesTest.cpp
  QV_View/Controls/Shapes/ShapeHexaRectTest.cpp
  QV_View/Controls/Shapes/CellShapeTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_shape_golden SOURCES
  QV_View/Controls/Shapes/ShapeGoldenTest.cpp
  LIBS voxarum_golden_images
)
