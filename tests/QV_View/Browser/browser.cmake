voxarum_test(test_preset_views SOURCES
  QV_View/Browser/PresetSelectorTest.cpp
  LIBS voxarum_view
)
