voxarum_test(test_string SOURCES QV_Files/QV_StringTest.cpp QV_Files/QV_RawStreamTest.cpp)
