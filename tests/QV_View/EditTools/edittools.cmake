voxarum_test(test_edit_menus SOURCES
  QV_View/EditTools/EditMenusTest.cpp
  QV_View/EditTools/CursorEditorTest.cpp
  QV_View/EditTools/CompositeViewTest.cpp
  QV_View/EditTools/EditToolsGoldenTest.cpp
  LIBS voxarum_view
)
