voxarum_test(test_fsobserver SOURCES
  VoxarumFrame/Filesystem/FilesystemObserverTest.cpp
  VoxarumFrame/Filesystem/FilesystemObserverLiveTest.cpp
)
