voxarum_test(test_control_base SOURCES
  QV_View/ViewControlTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_drawing SOURCES
  QV_View/ViewControlDrawingTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_control_threads SOURCES
  QV_View/ViewControlThreadTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_control_undo SOURCES
  QV_View/ControlUndoTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_view_interface SOURCES
  QV_View/ViewInterfaceTest.cpp
  QV_View/ViewInterfaceMessagesTest.cpp
  QV_View/ViewInterfaceEngineTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_script_lines SOURCES
  QV_View/ControlScriptLinesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_edit_menu SOURCES
  QV_View/ControlEditMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_parameter_context_menus SOURCES
  QV_View/ParameterContextMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_input SOURCES
  QV_View/ViewControlInputTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_tree SOURCES
  QV_View/ViewControlTreeTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_font_controls SOURCES
  QV_View/FontControlTest.cpp
  LIBS voxarum_view
)
