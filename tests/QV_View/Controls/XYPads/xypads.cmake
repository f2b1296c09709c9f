# On the fake control host, in the program that links no view manager.
voxarum_test(test_xypads SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/XYPads/MultiXYTest.cpp
  QV_View/Controls/XYPads/XYPadTest.cpp
  QV_View/Controls/XYPads/MetaRangeTest.cpp
  LIBS voxarum_view
  AREA ControlHost
)
# The meta pad's editor menus, MIDI learn and selection are the view manager's.
voxarum_test(test_meta_xy SOURCES
  QV_View/Controls/XYPads/MetaXYTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_xypads_golden SOURCES
  QV_View/Controls/Host/FakeControlHost.cpp
  QV_View/Controls/XYPads/PadsGoldenTest.cpp
  LIBS voxarum_golden_images
  AREA ControlHost
)
