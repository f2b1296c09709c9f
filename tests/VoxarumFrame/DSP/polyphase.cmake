voxarum_test(test_polyphase SOURCES VoxarumFrame/DSP/PolyphaseTest.cpp)
