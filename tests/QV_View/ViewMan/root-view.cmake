voxarum_test(test_root_view SOURCES
  QV_View/ViewMan/RootViewTest.cpp
  LIBS voxarum_view
)
