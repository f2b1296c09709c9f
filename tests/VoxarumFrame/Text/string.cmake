voxarum_test(test_string SOURCES VoxarumFrame/Text/QV_StringTest.cpp VoxarumFrame/Text/QV_RawStreamTest.cpp)
