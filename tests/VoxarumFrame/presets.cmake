voxarum_test(test_presets SOURCES
  VoxarumFrame/ParameterAccessTest.cpp
  VoxarumFrame/ParameterSetupTest.cpp
  VoxarumFrame/StateInfoTest.cpp
  VoxarumFrame/PresetFilesTest.cpp
  VoxarumFrame/MidiProgramsTest.cpp
)
