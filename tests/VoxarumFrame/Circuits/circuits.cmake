voxarum_test(test_circuits SOURCES
  VoxarumFrame/Circuits/AudioObjectNamesTest.cpp
  VoxarumFrame/Circuits/AudioObjectEngageTest.cpp
  VoxarumFrame/Circuits/ModuleLatencySumTest.cpp
  VoxarumFrame/Circuits/CircuitObjectTest.cpp
  VoxarumFrame/Circuits/BypassFadeTest.cpp
  VoxarumFrame/Circuits/MainLoopCircuitTest.cpp
  VoxarumFrame/Render/ProcessBlockTest.cpp
)
voxarum_test(test_circuits_allocation SOURCES VoxarumFrame/Circuits/CircuitRenderAllocationTest.cpp)
voxarum_test(test_circuits_threads SOURCES VoxarumFrame/Circuits/CircuitSwitchThreadsTest.cpp CONCURRENCY)
voxarum_test(test_resident_block SOURCES VoxarumFrame/Circuits/ResidentBlockTest.cpp CONCURRENCY)
