voxarum_test(test_keyboard_controls SOURCES
  QV_View/Controls/Keyboards/KeyboardTest.cpp
  QV_View/Controls/Keyboards/KeyboardV2Test.cpp
  LIBS voxarum_view
)
voxarum_test(test_keyboard_controls_golden SOURCES
  QV_View/Controls/Keyboards/KeyboardsGoldenTest.cpp
  LIBS voxarum_golden_images
)
