voxarum_test(test_layout SOURCES
  QV_View/Layout/LayoutTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_animations SOURCES
  QV_View/Controls/Base/AnimationTest.cpp
  LIBS voxarum_view
)
