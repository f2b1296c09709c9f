voxarum_test(test_macutils SOURCES
  VoxarumFrame/MacUtilsTest.cpp
  VoxarumFrame/CocoaBridgeTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_macutils_lock SOURCES VoxarumFrame/UnfairLockThreadsTest.cpp CONCURRENCY)
