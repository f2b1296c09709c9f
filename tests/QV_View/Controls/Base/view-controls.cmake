voxarum_test(test_control_base SOURCES
  QV_View/Controls/Base/ViewControlTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_detached_control_host SOURCES
  QV_View/Controls/Host/DetachedControlHostTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_drawing SOURCES
  QV_View/Controls/Base/ViewControlDrawingTest.cpp
  LIBS voxarum_golden_images
)
voxarum_test(test_control_threads SOURCES
  QV_View/Controls/Base/ViewControlThreadTest.cpp
  LIBS voxarum_view
  CONCURRENCY
)
voxarum_test(test_control_undo SOURCES
  QV_View/Controls/Base/ControlUndoTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_view_interface SOURCES
  QV_View/Controls/Base/ViewInterfaceTest.cpp
  QV_View/Controls/Base/ViewInterfaceMessagesTest.cpp
  QV_View/Interface/ViewInterfaceEngineTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_script_lines SOURCES
  QV_View/Interface/ControlScriptLinesTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_edit_menu SOURCES
  QV_View/Controls/Base/ControlEditMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_parameter_context_menus SOURCES
  QV_View/Controls/Base/ParameterContextMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_input SOURCES
  QV_View/Controls/Base/ViewControlInputTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_tree SOURCES
  QV_View/Controls/Base/ViewControlTreeTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_font_controls SOURCES
  QV_View/Fonts/FontControlTest.cpp
  LIBS voxarum_view
)
