voxarum_test(test_platform_ausdk SOURCES Platform/ausdk/AudioToolboxTest.cpp)
