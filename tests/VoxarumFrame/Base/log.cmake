voxarum_test(test_log SOURCES
  VoxarumFrame/Text/FormatterTest.cpp
  VoxarumFrame/Base/ScannerTest.cpp
  VoxarumFrame/Text/LogWriterTest.cpp
  VoxarumFrame/Base/LogDestinationTest.cpp
)
voxarum_test(test_log_threads SOURCES VoxarumFrame/Base/LogThreadsTest.cpp CONCURRENCY)
