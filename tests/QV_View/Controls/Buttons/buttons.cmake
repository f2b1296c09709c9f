voxarum_test(test_button_controls SOURCES
  QV_View/Controls/Buttons/StateButtonTest.cpp
  QV_View/Controls/Buttons/HotspotTest.cpp
  QV_View/Controls/Buttons/GSwitchTest.cpp
  LIBS voxarum_view
)
