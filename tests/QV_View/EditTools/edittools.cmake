voxarum_test(test_edit_tools SOURCES
  QV_View/EditTools/EditMenusTest.cpp
  QV_View/EditTools/CursorEditorTest.cpp
  LIBS voxarum_view
)
