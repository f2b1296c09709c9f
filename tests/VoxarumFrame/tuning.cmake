voxarum_test(test_tuning SOURCES VoxarumFrame/TuningTableTest.cpp)
