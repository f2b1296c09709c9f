voxarum_test(test_module_grid SOURCES
  QV_View/Controls/ModuleGrid/GridRecordTest.cpp
  QV_View/Controls/ModuleGrid/GridModelTest.cpp
  QV_View/Controls/ModuleGrid/GridDrawingTest.cpp
  QV_View/Controls/ModuleGrid/ModuleSelectorTest.cpp
  QV_View/Controls/ModuleGrid/GridEditingTest.cpp
  QV_View/Controls/ModuleGrid/GridMenuTest.cpp
  QV_View/Controls/ModuleGrid/GroupsTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_grid_edit_golden SOURCES
  QV_View/Controls/ModuleGrid/GridEditGoldenTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_module_grid_threads SOURCES
  QV_View/Controls/ModuleGrid/GridThreadTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_module_grid_golden SOURCES
  QV_View/Controls/ModuleGrid/GridGoldenTest.cpp
  LIBS voxarum_golden_images
)
# Module presets pasted into and dropped on the grid's cells, over real module preset lists and the editor view's
# drag and drop.
voxarum_test(test_module_grid_presets SOURCES QV_View/Controls/ModuleGrid/GridPresetsTest.cpp LIBS voxarum_view)
