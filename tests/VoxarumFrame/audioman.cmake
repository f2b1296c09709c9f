voxarum_test(test_audioman SOURCES
  VoxarumFrame/StopWatchMeterTest.cpp
  VoxarumFrame/AudioManEngageTest.cpp
  VoxarumFrame/AudioManIdleTest.cpp
  VoxarumFrame/AudioManMessagesTest.cpp
  VoxarumFrame/AudioManRecordsTest.cpp
)
voxarum_test(test_audioman_threads SOURCES VoxarumFrame/AudioManThreadsTest.cpp CONCURRENCY)
