voxarum_test(test_clipboard SOURCES
  QV_Files/Clipboard/ClipboardTypesTest.cpp
  QV_Files/Clipboard/ClipboardItemsTest.cpp
  QV_Files/Clipboard/PathHelperTest.cpp
  QV_Files/Clipboard/DragSessionTest.cpp
  # the preset-list doubles derive from the editor's view manager
  LIBS voxarum_view
  AREA Clipboard
)
