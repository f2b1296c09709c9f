voxarum_test(test_patchstate SOURCES
  VoxarumFrame/PatchState/BinaryTextTest.cpp
  VoxarumFrame/Circuits/CompactStateTest.cpp
  VoxarumFrame/Circuits/BinaryChunksTest.cpp
  VoxarumFrame/PatchState/PatchTextWriterTest.cpp
  VoxarumFrame/PatchState/StateTextTest.cpp
  VoxarumFrame/Parameters/ParamKeyWordsTest.cpp
)
voxarum_test(test_patchstate_engine SOURCES
  VoxarumFrame/AudioMan/AudioManCoreAdapterTest.cpp
  VoxarumFrame/PatchState/PatchStateEngineTest.cpp
)
