voxarum_test(test_circuits SOURCES
  VoxarumFrame/AudioObjectNamesTest.cpp
  VoxarumFrame/AudioObjectEngageTest.cpp
  VoxarumFrame/CircuitObjectTest.cpp
  VoxarumFrame/BypassFadeTest.cpp
  VoxarumFrame/MainLoopCircuitTest.cpp
  VoxarumFrame/ProcessBlockTest.cpp
)
voxarum_test(test_circuits_allocation SOURCES VoxarumFrame/CircuitRenderAllocationTest.cpp)
voxarum_test(test_circuits_threads SOURCES VoxarumFrame/CircuitSwitchThreadsTest.cpp CONCURRENCY)
