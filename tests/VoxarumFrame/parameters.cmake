voxarum_test(test_parameters SOURCES
  VoxarumFrame/ParameterInfoTest.cpp
  VoxarumFrame/SharedTablesTest.cpp
  VoxarumFrame/ValueToStringTest.cpp
)
# Its own program: it replaces the global operator new to count allocations.
voxarum_test(test_value_text_allocation SOURCES VoxarumFrame/ValueTextAllocationTest.cpp)
voxarum_test(test_value_text_threads SOURCES VoxarumFrame/ValueTextThreadsTest.cpp CONCURRENCY)
