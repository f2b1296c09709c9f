voxarum_test(test_filetree SOURCES
  VoxarumFrame/Filesystem/FileTreeTest.cpp
)
