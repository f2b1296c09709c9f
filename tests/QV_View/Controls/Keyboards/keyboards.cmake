voxarum_test(test_keyboard_controls SOURCES
  QV_View/Controls/Keyboards/KeyboardTest.cpp
  QV_View/Controls/Keyboards/KeyboardV2Test.cpp
  LIBS voxarum_view
)
