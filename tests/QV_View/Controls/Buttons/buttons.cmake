voxarum_test(test_button_controls SOURCES
  QV_View/Controls/Buttons/StateButtonTest.cpp
  QV_View/Controls/Buttons/HotspotTest.cpp
  QV_View/Controls/Buttons/GSwitchTest.cpp
  QV_View/Controls/Buttons/ButtonTest.cpp
  QV_View/Controls/Buttons/ButtonActionsTest.cpp
  QV_View/Controls/Buttons/HelpMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_button_golden SOURCES
  QV_View/Controls/Buttons/ButtonGoldenTest.cpp
  LIBS voxarum_golden_images
)
