voxarum_test(test_input_dispatch SOURCES
  QV_View/ViewMan/InputDispatchTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_menus_commands SOURCES
  QV_View/Input/MenuTableTest.cpp
  QV_View/ViewMan/CommandDispatchTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_undo_text_input SOURCES
  QV_View/Input/UndoHistoryTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_linux_text_input SOURCES
  QV_View/Linux/LinuxTextInputTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_linux_drag_drop SOURCES
  QV_View/Linux/LinuxDragDropTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_linux_editor_text_drop SOURCES
  QV_View/Linux/LinuxEditorTextDropTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_popup_menus SOURCES
  QV_View/Linux/PopupMenuTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_x11_popup_menus SOURCES
  QV_View/Linux/PopupMenuX11Test.cpp
  LIBS voxarum_view
  LABELS x11
)
voxarum_test(test_linux_menus_cursors SOURCES
  QV_View/Linux/LinuxViewManMenusTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_menu_model SOURCES
  QV_View/Input/MenuModelTest.cpp
  LIBS voxarum_view
)
