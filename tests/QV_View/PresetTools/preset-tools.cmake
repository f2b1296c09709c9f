voxarum_test(test_preset_tools SOURCES
  QV_View/PresetTools/PresetSaverTest.cpp
  LIBS voxarum_view
)
