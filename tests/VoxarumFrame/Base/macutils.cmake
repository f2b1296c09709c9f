voxarum_test(test_macutils SOURCES
  VoxarumFrame/Base/MacUtilsTest.cpp
  VoxarumFrame/Base/CocoaBridgeTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_macutils_lock SOURCES VoxarumFrame/Base/UnfairLockThreadsTest.cpp CONCURRENCY)
