# The product editor's curve pages (OSC and MOD): the spline editors with their curve selector strips, edits
# reaching the engine's curves, the wave plot, and the pictures of both pages.
voxarum_test(test_product_editor_curves SOURCES product_editor/CurveEditorsTest.cpp LIBS pindra3_editor_harness)
voxarum_test(test_product_editor_curve_golden SOURCES product_editor/CurvePagesGoldenTest.cpp
  LIBS pindra3_editor_harness voxarum_golden_images)
# Key edits of the curve editors undone by Ctrl-Z.
voxarum_test(test_product_curve_key_undo SOURCES product_editor/CurveKeyUndoTest.cpp LIBS pindra3_editor_harness)
