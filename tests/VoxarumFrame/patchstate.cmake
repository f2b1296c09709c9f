voxarum_test(test_patchstate SOURCES
  VoxarumFrame/BinaryTextTest.cpp
)
