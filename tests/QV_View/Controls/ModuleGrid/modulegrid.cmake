voxarum_test(test_module_grid SOURCES
  QV_View/Controls/ModuleGrid/GridRecordTest.cpp
  QV_View/Controls/ModuleGrid/GridModelTest.cpp
  QV_View/Controls/ModuleGrid/GridDrawingTest.cpp
  QV_View/Controls/ModuleGrid/ModuleSelectorTest.cpp
  LIBS voxarum_view
)
