voxarum_test(test_preset_tools SOURCES
  QV_View/PresetBrowser/Tools/PresetSaverTest.cpp
  QV_View/PresetBrowser/Tools/PresetSaverSwapTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_tools_golden SOURCES
  QV_View/PresetBrowser/Tools/PresetToolsGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_preset_tools_choosers SOURCES
  QV_View/PresetBrowser/Tools/WavetableSelectorTest.cpp
  QV_View/PresetBrowser/Tools/PreferencesMenuTest.cpp
  LIBS voxarum_view
)
