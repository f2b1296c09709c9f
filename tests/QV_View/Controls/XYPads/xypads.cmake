voxarum_test(test_xypads SOURCES
  QV_View/Controls/XYPads/MultiXYTest.cpp
  QV_View/Controls/XYPads/XYPadTest.cpp
  QV_View/Controls/XYPads/MetaRangeTest.cpp
  QV_View/Controls/XYPads/MetaXYTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_xypads_golden SOURCES
  QV_View/Controls/XYPads/PadsGoldenTest.cpp
  LIBS voxarum_golden_images
)
