voxarum_test(test_mpe SOURCES VoxarumFrame/Events/MPEProcessorTest.cpp)
