# The MOD page's modulation on the product's skin: the sources as assigners, the matrix rack over the slot modules,
# a source dragged onto a knob of the oscillator, and the matrix's picture.
voxarum_test(test_product_mod_routing SOURCES product_editor/ModRoutingTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_mod_routing_golden SOURCES product_editor/ModRoutingGoldenTest.cpp
  LIBS pindra3_editor_harness voxarum_golden_images)
# The matrix rows hold every value text of the engine at scale 1 and 2; the delete button shows its icon.
voxarum_test(test_product_mod_rows SOURCES product_editor/ModRowTextsTest.cpp LIBS pindra3_editor_harness)
