voxarum_test(test_rpn_layermemory SOURCES ObjectLibrary/MidiRpnTest.cpp ObjectLibrary/LayerMemoryTest.cpp
  LIBS talvin_engine)
