voxarum_test(test_presets SOURCES
  VoxarumFrame/Product/ParameterAccessTest.cpp
  VoxarumFrame/Parameters/ParameterSetupTest.cpp
  VoxarumFrame/Parameters/StateInfoTest.cpp
  VoxarumFrame/Parameters/PresetFilesTest.cpp
  VoxarumFrame/Parameters/MidiProgramsTest.cpp
)
voxarum_test(test_presets_allocation SOURCES VoxarumFrame/Circuits/ParameterAccessAllocationTest.cpp)
voxarum_test(test_presets_threads SOURCES VoxarumFrame/Parameters/MidiProgramsThreadsTest.cpp CONCURRENCY)
