voxarum_test(test_midiassign SOURCES
  ObjectLibrary/MidiAssignLineTest.cpp
  ObjectLibrary/MidiAssignFileTest.cpp
)
voxarum_test(test_midiassign_threads SOURCES ObjectLibrary/MidiAssignSnapshotTest.cpp CONCURRENCY)
