voxarum_test(test_preset_views SOURCES
  QV_View/PresetBrowser/Lists/PresetSelectorTest.cpp
  QV_View/PresetBrowser/Lists/PresetManagerTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_views_golden SOURCES
  QV_View/PresetBrowser/Lists/PresetViewsGoldenTest.cpp
  LIBS voxarum_golden_images
)
