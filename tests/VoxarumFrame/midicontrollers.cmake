voxarum_test(test_midicontrollers SOURCES
  VoxarumFrame/MidiControllerPathTest.cpp
  VoxarumFrame/MidiLearnTest.cpp
)
