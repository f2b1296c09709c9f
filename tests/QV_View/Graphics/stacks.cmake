voxarum_test(test_stack_graphics SOURCES
  QV_View/Graphics/StackGraphicTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_stack_golden SOURCES
  QV_View/Graphics/StackGoldenTest.cpp
  LIBS voxarum_golden_images
)
