voxarum_test(test_text_controls SOURCES
  QV_View/Controls/Text/LabelTest.cpp
  QV_View/Controls/Text/TextInputTest.cpp
  QV_View/Controls/Displays/ValueDisplayTest.cpp
  QV_View/Controls/Text/TextEditMenusTest.cpp
  QV_View/Controls/Displays/InfoDisplayTest.cpp
  QV_View/Controls/Displays/InfoDisplayPresetsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_text_controls_golden SOURCES
  QV_View/Controls/Text/TextControlsGoldenTest.cpp
  QV_View/Controls/Displays/InfoDisplayGoldenTest.cpp
  LIBS voxarum_golden_images
)
