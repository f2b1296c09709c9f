voxarum_test(test_layer_selector SOURCES
  QV_View/Controls/Learn/LayerSelectorTest.cpp
  LIBS voxarum_view
)
