voxarum_test(test_edit_tools SOURCES
  QV_View/EditTools/EditMenusTest.cpp
  LIBS voxarum_view
)
