voxarum_test(test_layer_selector SOURCES
  QV_View/Controls/Learn/LayerSelectorTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_midi_learn_pane SOURCES
  QV_View/Controls/Learn/MidiLearnPaneTest.cpp
  LIBS voxarum_golden_images
)
