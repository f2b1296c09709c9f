voxarum_test(test_objects SOURCES
  VoxarumFrame/Objects/QV_ObjectRegistryTest.cpp
  VoxarumFrame/Objects/QV_TreeTest.cpp
  VoxarumFrame/Midi/QV_MidiEventTest.cpp
  VoxarumFrame/Voices/QV_EventChainTest.cpp
  VoxarumFrame/Base/QV_VersionTest.cpp
  VoxarumFrame/Circuits/QV_AudioBufferTest.cpp
)
