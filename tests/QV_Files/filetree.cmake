voxarum_test(test_filetree SOURCES
  QV_Files/FileTreeTest.cpp
)
