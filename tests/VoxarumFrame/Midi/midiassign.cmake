voxarum_test(test_midiassign SOURCES
  VoxarumFrame/Midi/MidiAssignLineTest.cpp
  VoxarumFrame/Midi/MidiAssignFileTest.cpp
)
voxarum_test(test_midiassign_threads SOURCES VoxarumFrame/Midi/MidiAssignSnapshotTest.cpp CONCURRENCY)
