voxarum_test(test_pane_controls SOURCES
  QV_View/Controls/Panes/HeaderTest.cpp
  LIBS voxarum_view
)
