voxarum_test(test_step_editor SOURCES
  QV_View/Controls/StepEditor/StepEditorTest.cpp
  QV_View/Controls/StepEditor/StepGestureTest.cpp
  QV_View/Controls/StepEditor/StepOperationsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_step_golden SOURCES
  QV_View/Controls/StepEditor/StepGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_step_editor_allocation SOURCES
  QV_View/Controls/StepEditor/StepAllocationTest.cpp
  LIBS voxarum_view
)
# "Paste Curve" into selected steps through the Linux editor's clipboard and context menu.
voxarum_test(test_step_curve_paste SOURCES QV_View/Controls/StepEditor/StepCurvePasteTest.cpp LIBS voxarum_view)
