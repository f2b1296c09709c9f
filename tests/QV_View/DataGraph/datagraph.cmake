voxarum_test(test_datagraph SOURCES
  QV_View/DataGraph/DataGraphModelTest.cpp
  QV_View/DataGraph/DataGraphPathTest.cpp
  QV_View/DataGraph/DataGraphOutlineTest.cpp
  QV_View/DataGraph/DataGraphSpectrumTest.cpp
  QV_View/DataGraph/DataGraphGridTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_datagraph_golden SOURCES
  QV_View/DataGraph/DataGraphGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_datagraph_refresh SOURCES
  QV_View/DataGraph/DataGraphRefreshTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_datagraph_interaction SOURCES
  QV_View/DataGraph/DataGraphInteractionTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_datagraph_drawing_golden SOURCES
  QV_View/DataGraph/DataGraphDrawingGoldenTest.cpp
  LIBS voxarum_golden_images
)
