voxarum_test(test_linux_view SOURCES
  QV_View/LinuxViewManTest.cpp
  QV_View/LinuxViewTest.cpp
  LIBS voxarum_view
)
