voxarum_test(test_patchreader SOURCES
  VoxarumFrame/PatchState/PatchTextReaderTest.cpp
  VoxarumFrame/Circuits/PatchTextLinesTest.cpp
  VoxarumFrame/Objects/ObjectPathsTest.cpp
  VoxarumFrame/PatchState/PatchReaderLargeTest.cpp
)
voxarum_test(test_patchreader_engine SOURCES
  VoxarumFrame/Parameters/PatchReaderEngineTest.cpp
)
