# The product's rack rows arriving on the view timer's ticks of the harness's clock, and the edit mode's inspector
# pane over the product's pages with its pictures.
voxarum_test(test_product_rack_arrival SOURCES product_editor/RackArrivalTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_edit_inspector SOURCES product_editor/EditModeInspectorTest.cpp
  LIBS pindra3_editor_harness voxarum_golden_images)
