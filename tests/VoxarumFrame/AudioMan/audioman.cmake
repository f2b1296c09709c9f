voxarum_test(test_audioman SOURCES
  VoxarumFrame/Base/StopWatchMeterTest.cpp
  VoxarumFrame/AudioMan/AudioManEngageTest.cpp
  VoxarumFrame/AudioMan/AudioManIdleTest.cpp
  VoxarumFrame/AudioMan/AudioManMessagesTest.cpp
  VoxarumFrame/AudioMan/AudioManRecordsTest.cpp
)
voxarum_test(test_audioman_threads SOURCES VoxarumFrame/AudioMan/AudioManThreadsTest.cpp CONCURRENCY)
