voxarum_test(test_editor_objects SOURCES
  QV_View/Controls/Base/GuiObjectTest.cpp
  QV_View/Controls/Base/PropertyLinesTest.cpp
  QV_View/Controls/Base/UndoObjectTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_control_types SOURCES
  QV_View/Controls/Base/ControlsRegistrarTest.cpp
  QV_View/Controls/Base/ButtonActionTest.cpp
  LIBS voxarum_view
)
