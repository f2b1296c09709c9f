voxarum_test(test_parameters SOURCES
  VoxarumFrame/Parameters/ParameterInfoTest.cpp
  VoxarumFrame/DSP/SharedTablesTest.cpp
  VoxarumFrame/ValueTexts/ValueToStringTest.cpp
)
# Its own program: it replaces the global operator new to count allocations.
voxarum_test(test_value_text_allocation SOURCES VoxarumFrame/ValueTexts/ValueTextAllocationTest.cpp)
voxarum_test(test_value_text_threads SOURCES VoxarumFrame/Midi/ValueTextThreadsTest.cpp CONCURRENCY)
