voxarum_test(test_drag_routing SOURCES
  QV_View/ViewMan/DragRoutingTest.cpp
  LIBS voxarum_view
  AREA Clipboard
)
