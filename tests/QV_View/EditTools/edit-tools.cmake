voxarum_test(test_edit_tools SOURCES
  QV_View/EditTools/TreeGraphTest.cpp
  LIBS voxarum_view
)
