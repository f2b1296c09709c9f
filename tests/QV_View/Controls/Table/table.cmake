voxarum_test(test_table_control SOURCES
  QV_View/Controls/Table/TableLayoutTest.cpp
  QV_View/Controls/Table/TableInputTest.cpp
  QV_View/Controls/Table/TableChainTest.cpp
  QV_View/Controls/Table/TableMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_table_drawing SOURCES
  QV_View/Controls/Table/TableDrawingTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_midi_assign_table SOURCES
  QV_View/Controls/Table/MidiAssignMenuTest.cpp
  LIBS voxarum_view voxarum_golden_images
)
voxarum_test(test_modulation_table SOURCES
  QV_View/Controls/Table/ModulationTableTest.cpp
  LIBS voxarum_view voxarum_golden_images
)
