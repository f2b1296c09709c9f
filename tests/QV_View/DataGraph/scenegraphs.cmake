voxarum_test(test_scene_graphs SOURCES
  QV_View/DataGraph/GraphicsPlotterTest.cpp
  QV_View/DataGraph/MultiDataGraphTest.cpp
  LIBS voxarum_view
)
