voxarum_test(test_file_copy SOURCES Platform/Darwin/FileCopyTest.cpp)
