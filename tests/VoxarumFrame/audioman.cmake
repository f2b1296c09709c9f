voxarum_test(test_audioman SOURCES
  VoxarumFrame/StopWatchMeterTest.cpp
)
