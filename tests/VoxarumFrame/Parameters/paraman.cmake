voxarum_test(test_paraman SOURCES
  VoxarumFrame/Parameters/ParaManRecordsTest.cpp
  VoxarumFrame/Parameters/ParaManTableTest.cpp
  VoxarumFrame/Parameters/ParaManValuesTest.cpp
  VoxarumFrame/Parameters/ParaManHelpersTest.cpp
  VoxarumFrame/Parameters/ParaManEngineTest.cpp
)
voxarum_test(test_paraman_threads SOURCES VoxarumFrame/Parameters/ParaManThreadsTest.cpp CONCURRENCY)
# Its own program: it replaces the global operator new to count allocations.
voxarum_test(test_paraman_allocation SOURCES VoxarumFrame/Parameters/ParaManAllocationTest.cpp)
voxarum_test(test_paraman_audioman SOURCES VoxarumFrame/Parameters/ParaManAudioManTest.cpp)
