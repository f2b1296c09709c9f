voxarum_test(test_layout SOURCES
  QV_View/LayoutTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_animations SOURCES
  QV_View/AnimationTest.cpp
  LIBS voxarum_view
)
