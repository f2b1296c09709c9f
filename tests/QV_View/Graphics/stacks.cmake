voxarum_test(test_stack_graphics SOURCES
  QV_View/Graphics/StackGraphicTest.cpp
  LIBS voxarum_view
)
