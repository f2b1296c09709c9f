voxarum_test(test_linux_view SOURCES
  QV_View/LinuxViewManTest.cpp
  QV_View/LinuxViewTest.cpp
  LIBS voxarum_view
)
# The native view in a host's X11 window, under its own Xvfb.
voxarum_test(test_linux_view_x11 SOURCES
  QV_View/LinuxViewX11Test.cpp
  LIBS voxarum_view
  LABELS x11
)
voxarum_test(test_linux_view_heap SOURCES
  QV_View/LinuxViewHeapTest.cpp
  LIBS voxarum_view
)
