voxarum_test(test_tuning SOURCES VoxarumFrame/DSP/TuningTableTest.cpp)
