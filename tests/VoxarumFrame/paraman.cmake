voxarum_test(test_paraman SOURCES
  VoxarumFrame/ParaManRecordsTest.cpp
  VoxarumFrame/ParaManTableTest.cpp
  VoxarumFrame/ParaManValuesTest.cpp
  VoxarumFrame/ParaManHelpersTest.cpp
  VoxarumFrame/ParaManEngineTest.cpp
)
voxarum_test(test_paraman_threads SOURCES VoxarumFrame/ParaManThreadsTest.cpp CONCURRENCY)
# Its own program: it replaces the global operator new to count allocations.
voxarum_test(test_paraman_allocation SOURCES VoxarumFrame/ParaManAllocationTest.cpp)
voxarum_test(test_paraman_audioman SOURCES VoxarumFrame/ParaManAudioManTest.cpp)
