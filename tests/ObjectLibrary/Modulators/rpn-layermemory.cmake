voxarum_test(test_rpn_layermemory SOURCES ObjectLibrary/Modulators/MidiRpnTest.cpp
  ObjectLibrary/Modulators/LayerMemoryTest.cpp
  LIBS talvin_engine)
