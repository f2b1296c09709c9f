voxarum_test(test_midicontrollers SOURCES
  VoxarumFrame/Midi/MidiControllerPathTest.cpp
  VoxarumFrame/Midi/MidiLearnTest.cpp
)
voxarum_test(test_audioman_midilearn SOURCES VoxarumFrame/AudioMan/AudioManMidiLearnTest.cpp)
