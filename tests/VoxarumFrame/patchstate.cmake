voxarum_test(test_patchstate SOURCES
  VoxarumFrame/BinaryTextTest.cpp
  VoxarumFrame/CompactStateTest.cpp
  VoxarumFrame/BinaryChunksTest.cpp
  VoxarumFrame/PatchTextWriterTest.cpp
  VoxarumFrame/StateTextTest.cpp
  VoxarumFrame/ParamKeyWordsTest.cpp
)
voxarum_test(test_patchstate_engine SOURCES
  VoxarumFrame/AudioManCoreHostTest.cpp
  VoxarumFrame/PatchStateEngineTest.cpp
)
