voxarum_test(test_scene_graphs SOURCES
  QV_View/DataGraph/GraphicsPlotterTest.cpp
  QV_View/DataGraph/MultiDataGraphTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_scene_graphs_golden SOURCES
  QV_View/DataGraph/SceneGraphsGoldenTest.cpp
  LIBS voxarum_golden_images
)
