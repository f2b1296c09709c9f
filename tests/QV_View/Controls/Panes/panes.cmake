voxarum_test(test_pane_controls SOURCES
  QV_View/Controls/Panes/HeaderTest.cpp
  LIBS voxarum_view
)

voxarum_test(test_panes SOURCES
  QV_View/Controls/Panes/PaneTest.cpp
  QV_View/Controls/Panes/PaneDrawingTest.cpp
  QV_View/Controls/Panes/PaneGoldenTest.cpp
  QV_View/Controls/Panes/LayerSelectionExtensionTest.cpp
  LIBS voxarum_view
)

voxarum_test(test_pane_request_ring SOURCES
  QV_View/Controls/Panes/PaneRequestRingTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
