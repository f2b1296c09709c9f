voxarum_test(test_preset_views SOURCES
  QV_View/Browser/PresetSelectorTest.cpp
  QV_View/Browser/PresetManagerTest.cpp
  LIBS voxarum_view
)
