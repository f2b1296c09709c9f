voxarum_test(test_objects SOURCES
  VoxarumFrame/QV_ObjectHostTest.cpp
  VoxarumFrame/QV_TreeTest.cpp
  VoxarumFrame/QV_MidiEventTest.cpp
  VoxarumFrame/QV_EventChainTest.cpp
  VoxarumFrame/QV_VersionTest.cpp
  VoxarumFrame/QV_AudioBufferTest.cpp
)
