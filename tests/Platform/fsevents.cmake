voxarum_test(test_platform_events SOURCES
  Platform/CoreFoundation/RunLoopTest.cpp
  Platform/FSEvents/InotifyStreamTest.cpp
  Platform/FSEvents/FileChangeWatchTest.cpp
)
