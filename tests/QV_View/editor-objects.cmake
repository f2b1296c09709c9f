voxarum_test(test_editor_objects SOURCES
  QV_View/GuiObjectTest.cpp
  QV_View/PropertyLinesTest.cpp
  QV_View/UndoObjectTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_types SOURCES
  QV_View/ControlsRegistrarTest.cpp
  QV_View/ButtonActionTest.cpp
  LIBS voxarum_view
)
