voxarum_test(test_displays SOURCES
  QV_View/Controls/Displays/DisplayTest.cpp
  QV_View/Controls/Displays/DisplayMenusTest.cpp
  QV_View/Controls/Displays/RadioTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_displays_golden SOURCES
  QV_View/Controls/Displays/DisplaysGoldenTest.cpp
  LIBS voxarum_golden_images
)
