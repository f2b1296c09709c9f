voxarum_test(test_linux_pasteboard SOURCES
  QV_View/Linux/LinuxPasteboardTest.cpp
  LIBS voxarum_view
  AREA Clipboard
)
voxarum_test(test_linux_drag_image SOURCES
  QV_View/Linux/LinuxDragImageTest.cpp
  LIBS voxarum_golden_images
  AREA Clipboard
)
