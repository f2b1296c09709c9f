voxarum_test(test_midicontrollers SOURCES
  VoxarumFrame/MidiControllerPathTest.cpp
  VoxarumFrame/MidiLearnTest.cpp
)
voxarum_test(test_audioman_midilearn SOURCES VoxarumFrame/AudioManMidiLearnTest.cpp)
