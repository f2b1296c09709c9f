voxarum_test(test_log SOURCES
  VoxarumFrame/FormatterTest.cpp
  VoxarumFrame/ScannerTest.cpp
  VoxarumFrame/LogWriterTest.cpp
  VoxarumFrame/LogDestinationTest.cpp
)
voxarum_test(test_log_threads SOURCES VoxarumFrame/LogThreadsTest.cpp CONCURRENCY)
