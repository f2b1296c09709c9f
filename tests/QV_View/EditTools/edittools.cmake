voxarum_test(test_edit_menus SOURCES
  QV_View/EditTools/EditMenusTest.cpp
  QV_View/EditTools/CursorEditorTest.cpp
  QV_View/EditTools/CompositeViewTest.cpp
  QV_View/EditTools/EditToolsGoldenTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_edit_tools SOURCES
  QV_View/EditTools/TreeGraphTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_edit_tools_golden SOURCES
  QV_View/EditTools/TreeGraphGoldenTest.cpp
  LIBS voxarum_golden_images
)
