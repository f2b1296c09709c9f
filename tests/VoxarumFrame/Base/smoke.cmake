voxarum_test(test_skeleton SOURCES VoxarumFrame/Base/SkeletonTest.cpp)
