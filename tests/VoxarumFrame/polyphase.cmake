voxarum_test(test_polyphase SOURCES VoxarumFrame/PolyphaseTest.cpp)
