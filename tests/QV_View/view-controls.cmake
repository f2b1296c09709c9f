voxarum_test(test_control_base SOURCES
  QV_View/ViewControlTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_drawing SOURCES
  QV_View/ViewControlDrawingTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_control_threads SOURCES
  QV_View/ViewControlThreadTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_control_input SOURCES
  QV_View/ViewControlInputTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_tree SOURCES
  QV_View/ViewControlTreeTest.cpp
  LIBS voxarum_view
)
