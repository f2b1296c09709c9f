voxarum_test(test_bypass SOURCES VoxarumFrame/BypassDelaysTest.cpp)
