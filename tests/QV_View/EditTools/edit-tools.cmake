voxarum_test(test_edit_tools SOURCES
  QV_View/EditTools/TreeGraphTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_edit_tools_golden SOURCES
  QV_View/EditTools/TreeGraphGoldenTest.cpp
  LIBS voxarum_golden_images
)
