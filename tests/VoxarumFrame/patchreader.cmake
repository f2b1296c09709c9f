voxarum_test(test_patchreader SOURCES
  VoxarumFrame/PatchTextReaderTest.cpp
  VoxarumFrame/PatchTextLinesTest.cpp
  VoxarumFrame/ObjectPathsTest.cpp
  VoxarumFrame/PatchReaderLargeTest.cpp
)
voxarum_test(test_patchreader_engine SOURCES
  VoxarumFrame/PatchReaderEngineTest.cpp
)
