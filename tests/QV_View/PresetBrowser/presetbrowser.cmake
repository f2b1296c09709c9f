voxarum_test(test_preset_browser SOURCES
  QV_View/PresetBrowser/PresetTaggerTest.cpp
  QV_View/PresetBrowser/TagFilterTest.cpp
  QV_View/PresetBrowser/PresetInspectorTest.cpp
  QV_View/PresetBrowser/ControlTreeWalkTest.cpp
  QV_View/PresetBrowser/PresetBrowserTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_preset_browser_golden SOURCES
  QV_View/PresetBrowser/PresetBrowserGoldenTest.cpp
  LIBS voxarum_golden_images
)
