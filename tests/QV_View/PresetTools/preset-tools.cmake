voxarum_test(test_preset_tools SOURCES
  QV_View/PresetTools/PresetSaverTest.cpp
  QV_View/PresetTools/PresetSaverSwapTest.cpp
  LIBS voxarum_view
)
