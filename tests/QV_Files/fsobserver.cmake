voxarum_test(test_fsobserver SOURCES
  QV_Files/FilesystemObserverTest.cpp
  QV_Files/FilesystemObserverLiveTest.cpp
)
