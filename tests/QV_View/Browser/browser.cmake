voxarum_test(test_preset_views SOURCES
  QV_View/Browser/PresetSelectorTest.cpp
  QV_View/Browser/PresetManagerTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_views_golden SOURCES
  QV_View/Browser/PresetViewsGoldenTest.cpp
  LIBS voxarum_golden_images
)
