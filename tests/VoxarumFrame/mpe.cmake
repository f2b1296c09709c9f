voxarum_test(test_mpe SOURCES VoxarumFrame/MPEProcessorTest.cpp)
