# The dialog the editor draws itself: keys, focus, fields, presses and its look. Ahead of the X11 topics, whose
# Xlib macros (KeyPress, ButtonPress) would reach it in a unity batch.
voxarum_test(test_dialog_linux_delegate SOURCES
  QV_View/Linux/DialogLinuxDelegateTest.cpp
  LIBS voxarum_view
)
set_source_files_properties(QV_View/Linux/DialogLinuxDelegateTest.cpp
  PROPERTIES COMPILE_DEFINITIONS "VOXARUM_TEST_SKIN_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/skin\"")
voxarum_test(test_linux_view SOURCES
  QV_View/Linux/LinuxViewManTest.cpp
  QV_View/Linux/LinuxViewTest.cpp
  LIBS voxarum_view
)
# The native view in a host's X11 window, under its own Xvfb.
voxarum_test(test_linux_view_x11 SOURCES
  QV_View/Linux/LinuxViewX11Test.cpp
  LIBS voxarum_view
  LABELS x11
)
# Every Command, Control and Option gesture of the editors made with a mouse and keys, through the X server.
voxarum_test(test_linux_gestures_x11 SOURCES
  QV_View/Linux/GesturesX11Test.cpp
  LIBS voxarum_view
  LABELS x11
)
voxarum_test(test_linux_view_heap SOURCES
  QV_View/Linux/LinuxViewHeapTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_linux_alerts SOURCES
  QV_View/Linux/LinuxAlertsTest.cpp
  LIBS voxarum_view
)
# The alert drawn into an X11 editor window, under its own Xvfb.
voxarum_test(test_linux_alerts_x11 SOURCES
  QV_View/Linux/LinuxAlertsX11Test.cpp
  LIBS voxarum_view
  LABELS x11
)
