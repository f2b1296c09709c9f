voxarum_test(test_presets SOURCES
  VoxarumFrame/ParameterAccessTest.cpp
  VoxarumFrame/ParameterSetupTest.cpp
  VoxarumFrame/StateInfoTest.cpp
  VoxarumFrame/PresetFilesTest.cpp
  VoxarumFrame/MidiProgramsTest.cpp
)
voxarum_test(test_presets_allocation SOURCES VoxarumFrame/ParameterAccessAllocationTest.cpp)
voxarum_test(test_presets_threads SOURCES VoxarumFrame/MidiProgramsThreadsTest.cpp CONCURRENCY)
