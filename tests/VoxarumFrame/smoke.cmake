voxarum_test(test_skeleton SOURCES VoxarumFrame/SkeletonTest.cpp)
