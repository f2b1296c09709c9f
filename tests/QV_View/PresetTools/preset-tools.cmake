voxarum_test(test_preset_tools SOURCES
  QV_View/PresetTools/PresetSaverTest.cpp
  QV_View/PresetTools/PresetSaverSwapTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_tools_golden SOURCES
  QV_View/PresetTools/PresetToolsGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_preset_tools_choosers SOURCES
  QV_View/PresetTools/WavetableSelectorTest.cpp
  QV_View/PresetTools/PreferencesMenuTest.cpp
  LIBS voxarum_view
)
